// The content records of QVEM_SETCONTENT, QVEM_GETCONTENT and
// QVEM_GETLENGTH (layout in editctl/messages.h).
#pragma once

#include <cstdint>

#include "editctl/messages.h"

namespace vd::quillet {

class Editor;

// Takes the title (field 0, at most 63 characters) and loads the text
// (field 1, whose maximum length becomes the text limit). False when the
// records are missing or the text could not be loaded; what was loaded stays.
bool SetContent(Editor& e, const ContentPair* pair);

// Writes every field into the data block: length 0 except the text (field
// 1); then the header (1 record, the record size, the total size). The block
// must hold ContentLength() bytes.
void GetContent(Editor& e, const ContentPair* pair);

// The size of the data block GetContent needs: character count + 8 x field
// count + 12.
std::int32_t ContentLength(const Editor& e);

}  // namespace vd::quillet

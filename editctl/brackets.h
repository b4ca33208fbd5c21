// Brace matching of the editor control: ( ) [ ] { } and the guillemets
// (codes 171 and 187). Only brackets of the starting kind are counted.
#pragma once

namespace vd::quillet {

class Editor;

// Whether the character under the cursor is one of the eight brackets.
bool OnBracket(const Editor& e);

// Moves the cursor to the matching bracket; when there is none the cursor
// and the view stay where they were. Answers whether a match was found.
bool JumpToBracket(Editor& e);

}  // namespace vd::quillet

// The memo-printing exports: a host prints the text of a content record
// (editctl/messages.h, built with editctl/records.h) band by band onto a
// printer surface, wrapped to a given width, with a hidden editor control as
// the layout engine. The host owns the surface, the page loop, headers and
// footers.
//
//   job = QVMEMOPRINTINIT(0, &printer, font, left, width, descriptor, &error);
//   for each page: result = QVMEMOPRINTRECORD(job, data, 1, y, band, &error);
//     LOWORD(result): height used; HIWORD(result): 0 all printed, 1 text
//     remains (the next call goes on with the next display line), 2 the
//     record could not be loaded, 5 (EX form) the first line lies beyond the
//     text. `error` is 0 on success.
//   QVMEMOPRINTEXIT(job, &error);
//
// A job is refused (error 1) when its printing width is less than three
// character widths; it still exists then and must be closed.
#pragma once

#include <cstdint>

#include "editctl/edit_state.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace vd::quillet {

// Result high words.
inline constexpr std::uint16_t kPrintDone = 0;
inline constexpr std::uint16_t kPrintMore = 1;
inline constexpr std::uint16_t kPrintNotLoaded = 2;
inline constexpr std::uint16_t kPrintBeyondText = 5;

}  // namespace vd::quillet

extern "C" {

std::uint32_t QVMEMOPRINTINIT(std::uint16_t reserved, vd::Surface* printer, vd::HFONT font, std::int16_t xOrigin,
                              std::int16_t printingWidth, const unsigned char* descriptor, std::uint16_t* error);
// As QVMEMOPRINTINIT without a device (the EX record call brings one); the
// job's window goes to `window`, and `hook` takes every text token instead of
// the device.
std::uint32_t QVMEMOPRINTINITEX(vd::HFONT font, std::int16_t xOrigin, std::int16_t printingWidth,
                                const unsigned char* descriptor, vd::HWND* window, std::uint16_t* error,
                                vd::quillet::TextOutHook hook);
std::uint32_t QVMEMOPRINTRECORD(std::uint32_t job, const unsigned char* data, std::int16_t draw, std::int16_t y,
                                std::int16_t bandHeight, std::uint16_t* error);
// `firstLine` in: the display line to start with; out: the line the next
// call starts with. The record is loaded again for every non-zero identity.
std::uint32_t QVMEMOPRINTRECORDEX(std::uint32_t job, const unsigned char* data, std::uint32_t identity,
                                  std::int16_t draw, std::int16_t y, std::int16_t bandHeight, vd::Surface* device,
                                  std::int32_t* firstLine, std::uint16_t* error);
std::int16_t QVMEMOPRINTEXIT(std::uint32_t job, std::uint16_t* error);
}

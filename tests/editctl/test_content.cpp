// The content records of QVEM_SETCONTENT / QVEM_GETCONTENT / QVEM_GETLENGTH,
// byte for byte, on a real control window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editctl/editor.h"
#include "editctl/messages.h"
#include "editctl/wndproc.h"
#include "platform/scripted_host.h"
#include "platform/window.h"

namespace vd::quillet {
namespace {

using Bytes = std::vector<unsigned char>;

// The low byte goes first, as in Put32 and Get32, so the records come out the same whatever the
// byte order of the machine running the test.
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  // The top byte is widened to unsigned before its shift, because shifting it by 24 as an int
  // could reach the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The program's record: "EDIT" with the fields DESCRIPTION (20) and TEXT
// (`textMax`).
Bytes Descriptor(std::uint32_t textMax) {
  // A field takes ten bytes of numbers and then its name with a NUL: 22 bytes for DESCRIPTION and
  // 15 for TEXT.
  Bytes fields;
  for (auto [name, b, c, max] : {std::tuple{"DESCRIPTION", 1, 0, 20u}, std::tuple{"TEXT", 0, 1, textMax}}) {
    Put16(fields, 0);
    Put16(fields, static_cast<std::uint16_t>(b));
    Put16(fields, static_cast<std::uint16_t>(c));
    Put32(fields, max);
    for (const char* p = name; *p != 0; ++p) fields.push_back(static_cast<unsigned char>(*p));
    fields.push_back(0);
  }
  Bytes d;
  // The first word counts the bytes after itself: 2 + 65 + 4 + 2 = 73 for the rest of the header,
  // plus 37 of fields, makes 110 in a record of 114 bytes.
  Put32(d, static_cast<std::uint32_t>(73 + fields.size()));
  Put16(d, 0);
  std::string name = "EDIT";
  name.resize(65, '\0');
  d.insert(d.end(), name.begin(), name.end());
  Put32(d, 262144);
  Put16(d, 2);
  d.insert(d.end(), fields.begin(), fields.end());
  return d;
}

// Builds the data record that goes with Descriptor: three words, then each field as a length word
// and its bytes, padded to a multiple of four. The length leaves the padding out: "Title" stores 5
// but takes 4 + 5 + 3 = 12 bytes.
Bytes Data(const std::string& title, const std::string& text) {
  Bytes fields;
  for (const std::string* f : {&title, &text}) {
    Put32(fields, static_cast<std::uint32_t>(f->size()));
    fields.insert(fields.end(), f->begin(), f->end());
    while (fields.size() % 4 != 0) fields.push_back(0xEE);  // unused padding
  }
  Bytes d;
  // The 8 stands for the two words that follow this one; the first word doesn't count itself.
  Put32(d, static_cast<std::uint32_t>(8 + fields.size()));
  Put32(d, 1);
  Put32(d, static_cast<std::uint32_t>(fields.size()));
  d.insert(d.end(), fields.begin(), fields.end());
  return d;
}

// Runs a real control under a plain parent window. The host and its scope are members, so they are
// in place before SetUp creates the windows and last until TearDown has destroyed them.
class Content : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = CreateWindowHandle([](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); });
    WindowParams params;
    params.rect = RECT{0, 0, 400, 140};
    control = CreateWindowByClass(kEditorClassName, parent, params);
    ASSERT_NE(control, 0);
    // Starts the control editable, so a test that finds it read-only later sees the effect of its
    // own record.
    SendMessage(control, EM_SETREADONLY, 0, 0);
  }
  void TearDown() override {
    DestroyWindow(control);
    DestroyWindow(parent);
  }
  LRESULT Send(int index, WPARAM w, LPARAM l) { return SendMessage(control, RegisteredMessage(index), w, l); }
  // The pair only points at the caller's two buffers, and it can live on the stack because
  // SendMessage returns after the message has been handled.
  LRESULT SetContent(const Bytes& desc, Bytes& data) {
    ContentPair pair{desc.data(), data.data()};
    return Send(QVEM_SETCONTENT, 0, reinterpret_cast<LPARAM>(&pair));
  }
  const EditState& State() { return EditorForWindow(control)->State(); }

  ScriptedEventHost host;
  ScopedEventHost scope{host};
  HWND parent = 0, control = 0;
};

TEST_F(Content, SetThenGetGivesTheTextInTheFieldsLayout) {
  const Bytes desc = Descriptor(262144);
  Bytes data = Data("Title", "10 PRINT\r\n20 END");
  ASSERT_EQ(SetContent(desc, data), 1);
  EXPECT_STREQ(State().title, "Title");
  EXPECT_EQ(State().textLimit, 262144);
  EXPECT_EQ(State().modified, 0);
  EXPECT_EQ(State().contentFieldCount, 2);
  // character count 16 + 8 x 2 fields + 12
  EXPECT_EQ(Send(QVEM_GETLENGTH, 0, 0), 44);

  // The WPARAM chosen here stays in force for the QVEM_GETCONTENT that follows, so this call has
  // to come first.
  SendMessage(control, WM_GETTEXTLENGTH, 1, 0);  // expand line ends
  // Filled with 0xAA, so a byte the control fails to write can't pass for a zero.
  Bytes out(44, 0xAA);
  ContentPair pair{desc.data(), out.data()};
  EXPECT_EQ(Send(QVEM_GETCONTENT, 0, reinterpret_cast<LPARAM>(&pair)), 1);
  Bytes want;
  Put32(want, 8 + 4 + 4 + 16);  // bytes after the first word
  Put32(want, 1);
  Put32(want, 4 + 4 + 16);  // the title field is written empty
  Put32(want, 0);
  Put32(want, 16);
  for (char c : std::string("10 PRINT\r\n20 END")) want.push_back(static_cast<unsigned char>(c));
  ASSERT_LE(want.size(), out.size());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(want.size())), want);

  SendMessage(control, WM_GETTEXTLENGTH, 0, 0);  // lone carriage returns
  Send(QVEM_GETCONTENT, 0, reinterpret_cast<LPARAM>(&pair));
  // The title's length is at 12, the text's at 16 and the text itself at 20. A lone carriage
  // return makes the text 15 bytes, one fewer than before.
  EXPECT_EQ(Get32(out, 16), 15u);
  // This byte held the final "D" of the 16-byte answer above, so a zero here was written by the
  // second call.
  EXPECT_EQ(out[20 + 15], 0) << "padding is cleared";
}

TEST_F(Content, TitleIsCutAndTheTextFieldsMaximumIsTheLimit) {
  const Bytes desc = Descriptor(10);
  Bytes data = Data(std::string(70, 'T'), "0123456789A");
  EXPECT_EQ(SetContent(desc, data), 0) << "one byte over the field's maximum";
  // The title is taken over, cut to 63 characters, even though the text was refused.
  EXPECT_EQ(std::string(State().title), std::string(63, 'T'));
  Bytes fits = Data("", "0123456789");
  EXPECT_EQ(SetContent(desc, fits), 1);
  EXPECT_EQ(State().charCount, 10);
}

// A text field holding a NUL well before its end is binary: it opens
// read-only with the text before the NUL.
TEST_F(Content, ANulInTheTextFieldOpensReadOnly) {
  const Bytes desc = Descriptor(262144);
  // Built in pieces because a literal would end at the NUL. The field holds 43 bytes, of which
  // only the 2 before the NUL become text.
  std::string text = "AB";
  text += '\0';
  text += std::string(40, 'x');
  Bytes data = Data("", text);
  EXPECT_EQ(SetContent(desc, data), 1);
  EXPECT_EQ(State().readOnly, 1);
  EXPECT_EQ(State().charCount, 2);
}

TEST_F(Content, DamagedRecordsAreReadWithinTheirSizes) {
  Bytes desc = Descriptor(262144);
  // Leaves the 77 header bytes and 3 bytes of the first field.
  desc.resize(80);  // cut inside the first field descriptor
  // 80 - 4 = 76, so the length word agrees with the shortened record and only the field is
  // incomplete.
  desc[0] = 76;
  desc[1] = desc[2] = desc[3] = 0;
  Bytes data = Data("t", "abc");
  // Twelve bytes after the first word reach just past the title's length word, so neither the
  // title's character nor the text field lies within the claimed size. The call still answers 1,
  // with no text loaded.
  data[0] = 12;  // claims less than the fields hold
  EXPECT_EQ(SetContent(desc, data), 1);
  EXPECT_EQ(State().charCount, 0);
  // A zero LPARAM, with no pair at all, is answered with 0.
  EXPECT_EQ(Send(QVEM_SETCONTENT, 0, 0), 0);
}

}  // namespace
}  // namespace vd::quillet

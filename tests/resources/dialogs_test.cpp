/*
 * Checks the built-in dialog table against expected values written out by hand: captions, control
 * kinds and texts, edit limits, style bits, number uniqueness and the geometry of the main form.
 * Most tests walk a table of cases, fetch a dialog with FindDialog and a control with FindControl,
 * and stream the numbers into the failure message so that the bad row can be found. The tests only
 * read the dialog table, so they can run in any order. Expected numbers are mostly plain literals,
 * so renumbering a dialog or control fails here and the tables must be changed with it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "resources/dialogs.h"
#include "resources/ids.h"

namespace vd::res {
namespace {

TEST(Dialogs, CaptionsByNumber) {
  struct Case {
    unsigned id;
    const char* caption;
  };
  // 113 (the form) and 147 must have an empty caption; the rows state that explicitly, so a
  // caption added to either of them fails.
  const Case cases[] = {
      {101, "Rename"},
      {102, "Create Directory"},
      {104, "Search File"},
      {105, "Select Drive"},
      {106, "Reading Drive Info ..."},
      {107, "Filter"},
      {108, "Select Files"},
      {109, "Edit %s"},
      {111, "Serial Communication"},
      {112, "Search Result"},
      {113, ""},
      {114, "Copy"},
      {115, "View"},
      {130, "Tools"},
      {142, "Page Setup"},
      {143, "Print File ..."},
      {144, "Info"},
      {145, "Backup HP"},
      {146, "Restore HP"},
      {147, ""},
  };
  for (const Case& c : cases) {
    // A missing dialog ends the test at the assertion, before the pointer is used for the caption.
    const DialogResource* d = FindDialog(c.id);
    ASSERT_NE(d, nullptr) << c.id;
    EXPECT_EQ(d->caption, std::string_view(c.caption)) << c.id;
  }
  // Numbers without a dialog must give null and not a neighbour: 103 is a gap between 102 and 104,
  // and 0 lies below the first dialog.
  EXPECT_EQ(FindDialog(103), nullptr);
  EXPECT_EQ(FindDialog(0), nullptr);
}

// Control texts the program and its users rely on.
TEST(Dialogs, ControlTexts) {
  struct Case {
    unsigned dialog, control;
    ControlKind kind;
    const char* text;
  };
  // Ampersands are compared as part of the text. In "192&00 Baud" the mark stands before the 0
  // because AllControls shows 1, 2 and 9 already marked by 1200, 2400 and 9600 in the same dialog.
  // The drop-down list of 113 keeps its six entries in one text, separated by line feeds.
  const Case cases[] = {
      {111, 128, ControlKind::RadioButton, "192&00 Baud"},
      {111, 130, ControlKind::RadioButton, "&57600 Baud"},
      {111, 197, ControlKind::PushButton, "&Detect"},
      {111, 1, ControlKind::DefPushButton, "OK"},
      {104, 117, ControlKind::CheckBox, "&Include Subdirectories"},
      {130, 119, ControlKind::CheckBox, "A&sk for Arguments"},
      {130, 121, ControlKind::PushButton, "Move &Down"},
      {145, 1004, ControlKind::CheckBox, "&Compress"},
      {146, 195, ControlKind::Static, "&Password:"},
      {115, 173, ControlKind::PushButton, ">>"},
      {115, 190, ControlKind::Static, "Pic: 1 / 2"},
      {114, 2, ControlKind::DefPushButton, "Cancel"},
      {109, 175, ControlKind::Custom, "QUILLET:ED"},
      {113, 133, ControlKind::DropDownList, "[-A-]\n[-B-]\n[-C-]\n[-D-]\n[-E-]\n[-G-]"},
  };
  for (const Case& c : cases) {
    // Each row must name an existing dialog, because the result of FindDialog is dereferenced
    // before the control is checked.
    const DialogControl* ctl = FindControl(*FindDialog(c.dialog), c.control);
    ASSERT_NE(ctl, nullptr) << c.dialog << "/" << c.control;
    EXPECT_EQ(ctl->kind, c.kind) << c.dialog << "/" << c.control;
    EXPECT_EQ(ctl->text, std::string_view(c.text)) << c.dialog << "/" << c.control;
  }
  // Edit limits and conversions.
  EXPECT_EQ(FindControl(*FindDialog(107), 106)->limit, 12);
  // The mask drops the other style bits, and comparing with both flags requires both to be set;
  // testing the masked value for non-zero would pass with just one of them.
  EXPECT_EQ(FindControl(*FindDialog(108), 119)->style & (CTL_UPPERCASE | CTL_OEMCONVERT),
            CTL_UPPERCASE | CTL_OEMCONVERT);
  EXPECT_EQ(FindControl(*FindDialog(145), 191)->limit, 80);
  EXPECT_TRUE(FindControl(*FindDialog(146), 1008)->style & CTL_PASSWORD);
  EXPECT_EQ(FindControl(*FindDialog(142), 181)->limit, 15);
}

// Every dialog's numbered controls (kind and text) and its unnumbered
// labels and group boxes, complete.
TEST(Dialogs, AllControls) {
  using K = ControlKind;
  struct Numbered {
    unsigned id;
    ControlKind kind;
    const char* text;
  };
  // Together the two lists must account for the whole dialog: numbered controls are looked up by
  // number, so their order here is free, while unnumbered ones can only be compared as a
  // collection of texts. A multiset keeps repeats, such as the three empty texts of dialog 114.
  struct Case {
    unsigned dialog;
    std::vector<Numbered> numbered;
    std::multiset<std::string> labels;  // texts of the controls numbered IDC_STATIC
  };
  // Shared by the rows whose buttons have the usual form. Dialogs 106, 114 and 143 have no OK, and
  // their Cancel is the default button, so they spell out number 2 themselves.
  const Numbered ok{1, K::DefPushButton, "OK"}, cancel{2, K::PushButton, "Cancel"}, help{101, K::PushButton, "&Help"};
  const Case cases[] = {
      {101,
       {{104, K::Static, ""}, {105, K::Static, ""}, {106, K::Edit, ""}, ok, cancel, help},
       {"Directory:", "From:", "&To:"}},
      {102, {{104, K::Static, ""}, {106, K::Edit, ""}, ok, cancel, help}, {"Directory:", "&Name:"}},
      {104,
       {{114, K::Edit, ""}, {116, K::Edit, ""}, {117, K::CheckBox, "&Include Subdirectories"}, ok, cancel, help},
       {"&Search for:", "S&tart with:"}},
      {105, {{118, K::ListBox, ""}, ok, cancel, help}, {"&Available Drives:"}},
      {106, {{141, K::Static, ""}, {2, K::DefPushButton, "Cancel"}}, {}},
      {107, {{106, K::Edit, ""}, ok, cancel, help}, {"&Enter a File List Filter:"}},
      {108, {{119, K::Edit, ""}, ok, cancel, help}, {"&Select a Range of Files:"}},
      {109, {{175, K::Custom, "QUILLET:ED"}}, {}},
      {111,
       {{123, K::DropDownList, ""},
        {124, K::RadioButton, "&1200 Baud"},
        {125, K::RadioButton, "&2400 Baud"},
        {126, K::RadioButton, "&4800 Baud"},
        {127, K::RadioButton, "&9600 Baud"},
        {128, K::RadioButton, "192&00 Baud"},
        {129, K::RadioButton, "&38400 Baud"},
        {130, K::RadioButton, "&57600 Baud"},
        ok,
        cancel,
        {197, K::PushButton, "&Detect"},
        help,
        {199, K::Static, ""}},
       {"&Com. Port:", "&Transfer Rate"}},
      {112, {{126, K::ListBox, ""}, ok, cancel}, {}},
      {114,
       {{143, K::Static, ""}, {144, K::Static, ""}, {145, K::Static, ""}, {2, K::DefPushButton, "Cancel"}},
       {"File:", "Done:", "Total:", "", "", ""}},
      {115,
       {{147, K::ListBox, ""},
        {149, K::ScrollBar, ""},
        {155, K::CheckBox, "ASCII"},
        ok,
        help,
        {171, K::PushButton, "Copy"},
        {170, K::PushButton, "Hex-View"},
        {172, K::PushButton, "Grafic"},
        {173, K::PushButton, ">>"},
        {154, K::CheckBox, "Grayscale"},
        {190, K::Static, "Pic: 1 / 2"}},
       {}},
      {130,
       {{110, K::ListBox, ""},
        {112, K::Edit, ""},
        {111, K::Edit, ""},
        {113, K::Edit, ""},
        {114, K::Edit, ""},
        {119, K::CheckBox, "A&sk for Arguments"},
        {122, K::PushButton, "&Add"},
        {123, K::PushButton, "De&lete"},
        {120, K::PushButton, "Move &Up"},
        {121, K::PushButton, "Move &Down"},
        ok,
        cancel,
        help},
       {"Menu &Contents:", "C&ommand Line:", "&Menu Text:", "Ar&guments:", "&Initial Directory:"}},
      {131, {{152, K::Edit, ""}, ok, {3, K::PushButton, "&No Arguments"}, cancel}, {"&Arguments:"}},
      {142,
       {{176, K::Edit, ""},
        {177, K::Edit, ""},
        {178, K::Edit, ""},
        {179, K::Edit, ""},
        {180, K::Edit, ""},
        {181, K::Edit, ""},
        ok,
        cancel,
        help},
       {"Hea&der:", "&Footer:", "&Margins", "Left:", "Top:", "Right:", "Bottom:"}},
      {143, {{179, K::Static, ""}, {180, K::Static, ""}, {181, K::Static, ""}, {2, K::DefPushButton, "Cancel"}}, {}},
      {144,
       {{1000, K::Frame, ""},
        {1001, K::Frame, ""},
        {1002, K::OwnerButton, ""},
        {1003, K::Static, ""},
        {1008, K::OwnerButton, ""},
        ok},
       {}},
      {145,
       {{191, K::Edit, ""},
        {1008, K::Edit, ""},
        {192, K::RadioButton, "A:"},
        {193, K::RadioButton, "B:"},
        {194, K::RadioButton, "C:"},
        {1004, K::CheckBox, "&Compress"},
        ok,
        cancel,
        help},
       {"&Description:", "&Password:", "&Available Drives"}},
      {146,
       {{192, K::RadioButton, "A:"},
        {193, K::RadioButton, "B:"},
        {194, K::RadioButton, "C:"},
        {191, K::Static, ""},
        {195, K::Static, "&Password:"},
        {1008, K::Edit, ""},
        {196, K::Static, ""},
        ok,
        cancel,
        help},
       {"&Available Drives", "Description:", "Saved at:"}},
      {147,
       {{1000, K::Frame, ""},
        {1001, K::Frame, ""},
        {1002, K::OwnerButton, ""},
        {1003, K::Static, ""},
        {1008, K::OwnerButton, ""}},
       {}},
  };
  for (const Case& c : cases) {
    const DialogResource* d = FindDialog(c.dialog);
    ASSERT_NE(d, nullptr) << c.dialog;
    // Counting the numbered controls is what catches an extra one, since the lookups below only
    // find those that are expected. For dialog 105 the count must be 4 (the list box, OK, Cancel
    // and Help), with one label beside them.
    std::size_t numbered = 0;
    std::multiset<std::string> labels;
    for (const DialogControl& ctl : d->controls) {
      // These controls share one number, so FindControl could not tell them apart; their texts are
      // collected instead.
      if (ctl.id == IDC_STATIC) {
        labels.emplace(ctl.text);
      } else {
        ++numbered;
      }
    }
    EXPECT_EQ(numbered, c.numbered.size()) << "dialog " << c.dialog;
    EXPECT_EQ(labels, c.labels) << "dialog " << c.dialog;
    // With equal counts, and numbers that are unique within a dialog
    // (SortedAndControlNumbersUniquePerDialog), finding each expected number proves that the two
    // sets are the same.
    for (const Numbered& n : c.numbered) {
      const DialogControl* ctl = FindControl(*d, n.id);
      ASSERT_NE(ctl, nullptr) << c.dialog << "/" << n.id;
      EXPECT_EQ(ctl->kind, n.kind) << c.dialog << "/" << n.id;
      EXPECT_EQ(ctl->text, std::string_view(n.text)) << c.dialog << "/" << n.id;
    }
  }
  // The form 113 is checked by place below; every other dialog is listed above.
  EXPECT_EQ(Dialogs().size(), std::size(cases) + 1);
}

// Limits and conversions of the edits, and the controls that start hidden or
// disabled.
TEST(Dialogs, EditLimitsAndStates) {
  struct Case {
    unsigned dialog, control;
    int limit;
    unsigned style;  // the bits of interest below
  };
  // Only these five bits are compared, but they are compared exactly: a row with style 0, such as
  // 130/111, demands that none of them is set. Other bits may change freely.
  const unsigned kBits = CTL_UPPERCASE | CTL_OEMCONVERT | CTL_PASSWORD | CTL_HIDDEN | CTL_DISABLED;
  // Dialogs 144 and 147 use the same control numbers with different starting states: 1001 is
  // hidden and 1002 disabled in 147 only. The buttons of 115 must have limit 0, as the limit is
  // checked in every row.
  const Case cases[] = {
      {101, 106, 12, CTL_UPPERCASE},
      {102, 106, 12, CTL_UPPERCASE},
      {104, 114, 12, CTL_UPPERCASE},
      {104, 116, 0, CTL_UPPERCASE},
      {107, 106, 12, CTL_UPPERCASE},
      {108, 119, 12, CTL_UPPERCASE | CTL_OEMCONVERT},
      {130, 112, 0, CTL_OEMCONVERT},
      {130, 111, 0, 0},
      {142, 176, 64, 0},
      {142, 177, 64, 0},
      {142, 178, 15, 0},
      {142, 179, 15, 0},
      {142, 180, 15, 0},
      {142, 181, 15, 0},
      {145, 191, 80, 0},
      {145, 1008, 16, CTL_PASSWORD},
      {146, 1008, 16, CTL_PASSWORD},
      {115, 171, 0, CTL_HIDDEN},
      {115, 170, 0, CTL_HIDDEN},
      {115, 172, 0, CTL_HIDDEN},
      {115, 173, 0, CTL_HIDDEN},
      {115, 154, 0, CTL_HIDDEN},
      {115, 190, 0, CTL_HIDDEN},
      {147, 1001, 0, CTL_HIDDEN},
      {147, 1002, 0, CTL_DISABLED},
      {144, 1001, 0, 0},
      {144, 1002, 0, 0},
  };
  for (const Case& c : cases) {
    const DialogControl* ctl = FindControl(*FindDialog(c.dialog), c.control);
    ASSERT_NE(ctl, nullptr) << c.dialog << "/" << c.control;
    EXPECT_EQ(ctl->limit, c.limit) << c.dialog << "/" << c.control;
    EXPECT_EQ(ctl->style & kBits, c.style) << c.dialog << "/" << c.control;
  }
}

TEST(Dialogs, SortedAndControlNumbersUniquePerDialog) {
  const auto dialogs = Dialogs();
  for (std::size_t i = 0; i < dialogs.size(); ++i) {
    if (i > 0) {
      // Strictly less, so this rejects a dialog number that occurs twice as well as a wrong order.
      EXPECT_LT(dialogs[i - 1].id, dialogs[i].id);
    }
    // Made anew for each dialog, because numbers may recur between dialogs: 106 is an edit in both
    // 101 and 102.
    std::set<unsigned> ids;
    for (const DialogControl& c : dialogs[i].controls) {
      if (c.id == IDC_STATIC) {
        // Only labels, group boxes and frames may go without a number of their own; an edit or
        // button without one could not be looked up singly.
        EXPECT_TRUE(c.kind == ControlKind::Static || c.kind == ControlKind::GroupBox || c.kind == ControlKind::Frame)
            << dialogs[i].id;
        continue;
      }
      // insert reports false in second when the number is already in the set, which is how a
      // duplicate shows up.
      EXPECT_TRUE(ids.insert(c.id).second) << "dialog " << dialogs[i].id << " control " << c.id;
    }
    // The help button is optional (dialogs 106 and 112 have none), so its absence is no failure,
    // but where it exists its text must be the same.
    if (const DialogControl* help = FindControl(dialogs[i], IDC_HELP)) {
      EXPECT_EQ(help->text, "&Help") << dialogs[i].id;
    }
  }
}

// The form's sides: each list of the palmtop side sits where the PC side's
// list sits, moved right by the same distance, so the sides can swap.
TEST(Dialogs, FormSidesMirror) {
  // The mirror test compares positions relative to each other; FormLayout pins the absolute
  // values, so moving a list means updating both.
  const DialogResource* form = FindDialog(IDD_VIEW_FORM);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->rect.width, 340);
  EXPECT_EQ(form->rect.height, 223);
  // Each pair is a PC list and its palmtop counterpart: 131 with 130, and 138 with 140.
  const std::pair<unsigned, unsigned> pairs[] = {{131, 130}, {138, 140}};
  for (auto [pc, hp] : pairs) {
    const DialogRect a = FindControl(*form, pc)->rect;
    const DialogRect b = FindControl(*form, hp)->rect;
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    // The sideways distance between the sides, for example 166 - 3 = 163 for lists 131 and 130.
    // Both pairs must keep the same distance.
    EXPECT_EQ(b.x - a.x, 163);
  }
  EXPECT_EQ(FindControl(*form, IDC_HP_ICON_ON)->resource, IDI_HP_CONNECTED);
}

// The form's layout control by control, in dialog units.
TEST(Dialogs, FormLayout) {
  struct Case {
    unsigned id;
    ControlKind kind;
    unsigned style;  // sorting, owner drawing and selection bits
    DialogRect rect;
  };
  using K = ControlKind;
  const unsigned kList = CTL_OWNERDRAW | CTL_EXTENDEDSEL;
  // Several controls share a place: 131 with 138, 130 with 140, and icons 128 with 142. They
  // differ by number, and the lists also by style: 131 and 130 have extended selection, while 138
  // and 140 must not have it.
  const Case cases[] = {
      {131, K::ListBox, kList, {3, 27, 159, 173}},
      {138, K::ListBox, CTL_OWNERDRAW, {3, 27, 159, 173}},
      {130, K::ListBox, kList, {166, 27, 159, 173}},
      {140, K::ListBox, CTL_OWNERDRAW, {166, 27, 159, 173}},
      {129, K::DropDownList, CTL_SORTED, {28, 11, 30, 93}},
      {133, K::DropDownList, CTL_SORTED, {191, 11, 30, 73}},
      {132, K::Icon, 0, {4, 4, 0, 0}},
      {128, K::Icon, 0, {167, 4, 0, 0}},
      {142, K::Icon, 0, {167, 4, 0, 0}},
      {135, K::Static, 0, {62, 14, 98, 8}},
      {134, K::Static, 0, {225, 14, 99, 8}},
      {136, K::Static, 0, {5, 206, 154, 9}},
      {137, K::Static, 0, {168, 206, 154, 9}},
  };
  const unsigned kBits = CTL_SORTED | CTL_OWNERDRAW | CTL_EXTENDEDSEL;
  const DialogResource& form = *FindDialog(IDD_VIEW_FORM);
  EXPECT_TRUE(form.caption.empty());
  for (const Case& c : cases) {
    const DialogControl* ctl = FindControl(form, c.id);
    ASSERT_NE(ctl, nullptr) << c.id;
    EXPECT_EQ(ctl->kind, c.kind) << c.id;
    EXPECT_EQ(ctl->style & kBits, c.style) << c.id;
    const DialogRect r = ctl->rect;
    // Tying the four fields compares the rectangles as one value without needing a comparison
    // operator on DialogRect.
    EXPECT_EQ(std::tie(r.x, r.y, r.width, r.height), std::tie(c.rect.x, c.rect.y, c.rect.width, c.rect.height)) << c.id;
  }
  EXPECT_EQ(FindControl(form, 132)->resource, IDI_PC);
  EXPECT_EQ(FindControl(form, 128)->resource, IDI_HP_DISCONNECTED);
  // The icon numbers are pinned as literals, because the checks above compare constant with
  // constant and would still pass if a value changed.
  EXPECT_EQ(IDI_PC, 115u);
  EXPECT_EQ(IDI_HP_CONNECTED, 116u);
  EXPECT_EQ(IDI_HP_DISCONNECTED, 117u);
  // The grey label backgrounds.
  std::multiset<std::tuple<int, int, int, int>> frames;
  // Frames are matched by place, since the table above leaves them out.
  for (const DialogControl& ctl : form.controls) {
    if (ctl.kind == K::Frame) {
      frames.insert({ctl.rect.x, ctl.rect.y, ctl.rect.width, ctl.rect.height});
    }
  }
  // Each frame encloses one of the four static texts above: {2, 204, 160, 13} surrounds 136 at {5,
  // 206, 154, 9}. Moving a text therefore usually means moving its frame too.
  const std::multiset<std::tuple<int, int, int, int>> want = {
      {2, 204, 160, 13}, {165, 204, 161, 13}, {60, 11, 102, 13}, {223, 11, 103, 13}};
  EXPECT_EQ(frames, want);
  // 13 listed controls and 4 frames make 17, so a control that appears in neither table fails
  // here.
  EXPECT_EQ(form.controls.size(), std::size(cases) + want.size());
}

}  // namespace
}  // namespace vd::res

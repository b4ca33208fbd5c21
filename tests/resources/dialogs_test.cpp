#include <gtest/gtest.h>

#include <set>

#include "resources/dialogs.h"
#include "resources/ids.h"

namespace vd::res {
namespace {

TEST(Dialogs, CaptionsByNumber) {
    struct Case {
        unsigned id;
        const char* caption;
    };
    const Case cases[] = {
        {101, "Rename"},       {102, "Create Directory"},
        {104, "Search File"},  {105, "Select Drive"},
        {106, "Reading Drive Info ..."}, {107, "Filter"},
        {108, "Select Files"}, {109, "Edit %s"},
        {111, "Serial Communication"},   {112, "Search Result"},
        {113, ""},             {114, "Copy"},
        {115, "View"},         {130, "Tools"},
        {142, "Page Setup"},   {143, "Print File ..."},
        {144, "Info"},         {145, "Backup HP"},
        {146, "Restore HP"},   {147, ""},
    };
    for (const Case& c : cases) {
        const DialogResource* d = FindDialog(c.id);
        ASSERT_NE(d, nullptr) << c.id;
        EXPECT_EQ(d->caption, std::string_view(c.caption)) << c.id;
    }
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
        const DialogControl* ctl = FindControl(*FindDialog(c.dialog), c.control);
        ASSERT_NE(ctl, nullptr) << c.dialog << "/" << c.control;
        EXPECT_EQ(ctl->kind, c.kind) << c.dialog << "/" << c.control;
        EXPECT_EQ(ctl->text, std::string_view(c.text)) << c.dialog << "/" << c.control;
    }
    // Edit limits and conversions.
    EXPECT_EQ(FindControl(*FindDialog(107), 106)->limit, 12);
    EXPECT_EQ(FindControl(*FindDialog(108), 119)->style & (CTL_UPPERCASE | CTL_OEMCONVERT),
              CTL_UPPERCASE | CTL_OEMCONVERT);
    EXPECT_EQ(FindControl(*FindDialog(145), 191)->limit, 80);
    EXPECT_TRUE(FindControl(*FindDialog(146), 1008)->style & CTL_PASSWORD);
    EXPECT_EQ(FindControl(*FindDialog(142), 181)->limit, 15);
}

TEST(Dialogs, SortedAndControlNumbersUniquePerDialog) {
    const auto dialogs = Dialogs();
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(dialogs[i - 1].id, dialogs[i].id);
        }
        std::set<unsigned> ids;
        for (const DialogControl& c : dialogs[i].controls) {
            if (c.id == IDC_STATIC) {
                EXPECT_TRUE(c.kind == ControlKind::Static || c.kind == ControlKind::GroupBox ||
                            c.kind == ControlKind::Frame)
                    << dialogs[i].id;
                continue;
            }
            EXPECT_TRUE(ids.insert(c.id).second) << "dialog " << dialogs[i].id << " control " << c.id;
        }
        if (const DialogControl* help = FindControl(dialogs[i], IDC_HELP)) {
            EXPECT_EQ(help->text, "&Help") << dialogs[i].id;
        }
    }
}

// The form's sides: each list of the palmtop side sits where the PC side's
// list sits, moved right by the same distance, so the sides can swap.
TEST(Dialogs, FormSidesMirror) {
    const DialogResource* form = FindDialog(IDD_VIEW_FORM);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->rect.width, 340);
    EXPECT_EQ(form->rect.height, 223);
    const std::pair<unsigned, unsigned> pairs[] = {{131, 130}, {138, 140}};
    for (auto [pc, hp] : pairs) {
        const DialogRect a = FindControl(*form, pc)->rect;
        const DialogRect b = FindControl(*form, hp)->rect;
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(b.x - a.x, 163);
    }
    EXPECT_EQ(FindControl(*form, IDC_HP_ICON_ON)->resource, IDI_HP_CONNECTED);
}

}  // namespace
}  // namespace vd::res

// The resources as data: dialog templates, strings, logo and accelerators.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "res/accelerators.h"
#include "res/dialogs.h"
#include "res/logo.h"
#include "res/strings.h"

namespace {

using vk::fw::ControlKind;
using vk::fw::ControlTemplate;
using vk::fw::DialogTemplate;
using vk::fw::IDC_STATIC;
using namespace vk::res;

// Turns the null that FindDialog gives for an unknown id into an exception, so callers can take a
// reference without a check. GoogleTest reports the exception as a failure of the running test,
// with the id in its message, and goes on to the next test.
const DialogTemplate& Dialog(int id) {
  const DialogTemplate* dialog = FindDialog(id);
  if (!dialog) throw std::runtime_error("no dialog " + std::to_string(id));
  return *dialog;
}

// A control by id, or a static by its text.
const ControlTemplate* Control(const DialogTemplate& dialog, int id, const char* text = nullptr) {
  // Walks the controls in table order and returns the first match. It iterates by reference, so
  // the pointer points into the dialog's own table; IndexOf depends on that.
  for (const ControlTemplate& control : dialog.controls) {
    // A given text makes the id irrelevant: Control(d, 0, "Filter:") finds the label although its
    // id is not 0. Statics need this because they share IDC_STATIC. The kind is not looked at
    // here, so a caller that cares must check it.
    if (text ? control.text == text : control.id == id) return &control;
  }
  return nullptr;
}

// Pointer subtraction gives the position only if the control is an element of this very dialog's
// vector. A copy of the control, or one from another dialog, would make the result meaningless.
size_t IndexOf(const DialogTemplate& dialog, const ControlTemplate* control) {
  return static_cast<size_t>(control - dialog.controls.data());
}

TEST(Dialogs, EachTemplateHasItsCaptionFrameAndFont) {
  // Pages are child windows, while the modal boxes are popups with a frame, title bar and system
  // menu. The style is compared whole below, so one extra or lost bit in a template fails the
  // test.
  constexpr DWORD kPage = WS_CHILD | DS_SETFONT;
  constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  struct Case {
    int id;
    const char* caption;
    int x, y, cx, cy;
    DWORD style;
  } cases[] = {
      {IDD_ABOUT, "About Vorkane", 34, 22, 310, 133, kModal},
      {IDD_CONFIG, "Config: ", 0, 0, 211, 123, kPage},
      {IDD_TASK, "Task:   ", 0, 0, 211, 123, kPage},
      {IDD_SYSTEM, "System: ", 0, 0, 211, 123, kPage},
      {IDD_SYS32, "System: ", 0, 0, 211, 123, kPage},
      {IDD_OPTIONS, "Options:", 0, 0, 211, 123, kPage},
      {IDD_COMPARE, "Compare:", 0, 0, 211, 123, kPage},
      {IDD_PROFILE_ENTRY, "Load Master File", 0, 0, 261, 88, kModal},
  };
  // Ties the table to kDialogIds: a dialog added there without a row here fails at once instead of
  // going untested.
  ASSERT_EQ(std::size(cases), std::size(kDialogIds));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const DialogTemplate& d = Dialog(c.id);
    EXPECT_EQ(d.id, c.id);
    EXPECT_EQ(d.caption, c.caption);
    EXPECT_EQ(d.x, c.x);
    EXPECT_EQ(d.y, c.y);
    EXPECT_EQ(d.cx, c.cx);
    EXPECT_EQ(d.cy, c.cy);
    EXPECT_EQ(d.style, c.style);
    EXPECT_EQ(d.font, "MS Sans Serif");
    EXPECT_EQ(d.pointSize, 8);
  }
  // Ids without a template must give null rather than some default dialog; the Dialog helper
  // relies on this to throw.
  EXPECT_EQ(FindDialog(101), nullptr);
  EXPECT_EQ(FindDialog(0), nullptr);
}

// Checks position, size, text and kind exactly, but the style only through two masks, so bits
// named in neither are free to change. A row with a label is looked up by that text, the others by
// id.
TEST(Dialogs, RepresentativeControls) {
  constexpr DWORD kSingle = LBS_EXTENDEDSEL | LBS_MULTIPLESEL;  // must be absent
  struct Case {
    int dialog;
    int id;
    const char* label;  // for statics without id
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    DWORD required;
    DWORD forbidden;
  } cases[] = {
      {IDD_ABOUT, 129, nullptr, ControlKind::OwnerDraw, "LOGO", 5, 10, 108, 116, BS_OWNERDRAW, 0},
      {IDD_ABOUT, 1008, nullptr, ControlKind::Static, "[title]", 118, 12, 150, 8, 0, WS_TABSTOP},
      {IDD_ABOUT, IDOK, nullptr, ControlKind::PushButton, "OK", 272, 10, 32, 14,
       BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      {IDD_TASK, 1000, nullptr, ControlKind::ListBox, "", 5, 15, 150, 100,
       LBS_SORT | LBS_USETABSTOPS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
       kSingle},
      {IDD_TASK, 1005, nullptr, ControlKind::PushButton, "&Power Off", 160, 102, 45, 12,
       WS_TABSTOP, BS_DEFPUSHBUTTON | WS_DISABLED},
      {IDD_TASK, IDC_STATIC, "Existing files:", ControlKind::Static, "Existing files:", 5, 5, 55,
       8, 0, WS_TABSTOP},
      {IDD_SYSTEM, 1118, nullptr, ControlKind::Edit, "", 35, 5, 75, 12,
       ES_AUTOHSCROLL | WS_DISABLED, 0},
      {IDD_SYSTEM, 1122, nullptr, ControlKind::Edit, "", 140, 5, 65, 12,
       ES_AUTOHSCROLL | WS_DISABLED, 0},
      {IDD_SYSTEM, 1030, nullptr, ControlKind::ListBox, "", 6, 36, 199, 64,
       LBS_SORT | LBS_EXTENDEDSEL | LBS_USETABSTOPS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
           WS_VSCROLL | WS_HSCROLL,
       0},
      {IDD_SYSTEM, 1029, nullptr, ControlKind::ComboBox, "", 150, 105, 55, 45, CBS_DROPDOWNLIST,
       CBS_SORT},
      {IDD_SYSTEM, 1033, nullptr, ControlKind::PushButton, "Print Selected Tasks", 7, 104, 78, 13,
       WS_TABSTOP, 0},
      {IDD_SYSTEM, IDC_STATIC, "Memory:", ControlKind::Static, "Memory:", 5, 7, 28, 8, 0, 0},
      {IDD_SYS32, 1000, nullptr, ControlKind::ComboBox, "", 10, 85, 194, 30,
       CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0},
      {IDD_SYS32, 1118, nullptr, ControlKind::Edit, "", 79, 15, 105, 12, WS_DISABLED, 0},
      {IDD_CONFIG, 1002, nullptr, ControlKind::ListBox, "", 10, 15, 80, 100,
       LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 0},
      {IDD_CONFIG, 1016, nullptr, ControlKind::ListBox, "", 125, 40, 79, 55,
       LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 0},
      {IDD_CONFIG, 1007, nullptr, ControlKind::PushButton, "||||", 110, 15, 12, 12, 0, 0},
      {IDD_CONFIG, 1011, nullptr, ControlKind::PushButton, " >>", 95, 70, 25, 12, 0, 0},
      {IDD_CONFIG, 1003, nullptr, ControlKind::Edit, "", 125, 15, 80, 12,
       ES_AUTOHSCROLL | WS_TABSTOP, WS_DISABLED},
      {IDD_CONFIG, IDC_STATIC, "Filter:", ControlKind::Static, "Filter:", 130, 100, 20, 10, 0, 0},
      {IDD_OPTIONS, 1018, nullptr, ControlKind::CheckBox,
       "Confirm Action of Tasking prior to execution.", 10, 6, 194, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP, 0},
      {IDD_OPTIONS, 1024, nullptr, ControlKind::CheckBox,
       "Compare: Display only those files which are different.", 10, 35, 190, 11,
       BS_AUTOCHECKBOX, 0},
      {IDD_OPTIONS, 1028, nullptr, ControlKind::ComboBox, "", 92, 60, 103, 55,
       CBS_DROPDOWNLIST | WS_VSCROLL, CBS_SORT},
      {IDD_COMPARE, 1020, nullptr, ControlKind::ListBox, "", 5, 5, 200, 80,
       LBS_SORT | LBS_USETABSTOPS | WS_VSCROLL, kSingle},
      {IDD_COMPARE, 1032, nullptr, ControlKind::Edit, "", 150, 105, 55, 12, WS_DISABLED, 0},
      {IDD_COMPARE, 1124, nullptr, ControlKind::ListBox, "", 215, 10, 200, 80, LBS_SORT,
       WS_TABSTOP},
      {IDD_COMPARE, IDC_STATIC, "Count:", ControlKind::Static, "Count:", 115, 105, 33, 8,
       SS_RIGHT, 0},
      {IDD_PROFILE_ENTRY, 1027, nullptr, ControlKind::Edit, "", 46, 10, 149, 12,
       ES_AUTOHSCROLL | WS_TABSTOP, WS_DISABLED},
      {IDD_PROFILE_ENTRY, IDCANCEL, nullptr, ControlKind::PushButton, "Cancel", 205, 30, 50, 14,
       WS_TABSTOP, BS_DEFPUSHBUTTON},
      {IDD_PROFILE_ENTRY, IDC_STATIC, "Item Selection:", ControlKind::GroupBox, "Item Selection:",
       5, 25, 190, 55, BS_GROUPBOX, WS_TABSTOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + "/" + (c.label ? c.label : std::to_string(c.id)));
    const ControlTemplate* control = Control(Dialog(c.dialog), c.id, c.label);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind, c.kind);
    EXPECT_EQ(control->text, c.text);
    EXPECT_EQ(control->x, c.x);
    EXPECT_EQ(control->y, c.y);
    EXPECT_EQ(control->cx, c.cx);
    EXPECT_EQ(control->cy, c.cy);
    // All the required bits must be set, not just one of them, hence the comparison with the mask
    // itself. A mask of 0 demands nothing, since both sides are then 0.
    EXPECT_EQ(control->style & c.required, c.required);
    // Holds only if none of the forbidden bits is set. "&Power Off", for example, fails if it
    // becomes the default button or starts disabled, even though its required WS_TABSTOP is there.
    EXPECT_EQ(control->style & c.forbidden, 0u);
  }
}

TEST(Dialogs, ComboBoxesCarryTheirFixedItemsInOrder) {
  const std::vector<std::string> filters = {"*.*",         "*.cpl",       "*.dll", "*.drv",
                                            "*.exe",       "*.exe;*.dll", "*.fon;*.fot",
                                            "*.ocx",       "*.scr",       "*.vbx"};
  // The System page offers the common filters plus one more at the end. Copying the list first
  // keeps the extra entry out of what the Config and Compare pages are expected to hold.
  std::vector<std::string> systemFilters = filters;
  systemFilters.push_back("*.odbc");
  struct Case {
    int dialog, id;
    std::vector<std::string> items;
  } cases[] = {
      {IDD_SYSTEM, 1029, systemFilters},
      {IDD_CONFIG, 1017, filters},
      {IDD_COMPARE, 1019, filters},
      {IDD_COMPARE, 1031, {"Compared Files", "Master Memory Files", "Slave Memory Files"}},
      {IDD_OPTIONS, 1026,
       {"Date Display", "Time Display", "Version Signature", "Version Structure", "File Version",
        "Product Version"}},
      {IDD_OPTIONS, 1028, {"Configuration File", "Master File", "Slave File"}},
      {IDD_OPTIONS, 1029, {"Notepad", "Write"}},
      {IDD_SYS32, 1000, {}},  // filled from the module walk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + "/" + std::to_string(c.id));
    const ControlTemplate* combo = Control(Dialog(c.dialog), c.id);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->kind, ControlKind::ComboBox);
    // Vector equality compares order and count as well as the texts, so a swapped pair fails just
    // like a missing item. The empty list for IDD_SYS32 demands that its template carries no items
    // at all.
    EXPECT_EQ(combo->items, c.items);
  }
}

TEST(Dialogs, IdsAreUniqueAndStylesFitTheKind) {
  for (int dialogId : kDialogIds) {
    const DialogTemplate& d = Dialog(dialogId);
    SCOPED_TRACE(dialogId);
    // The set starts afresh for each dialog, because ids need to be unique only within one: 1000
    // is a list box on the Task page and a combo box in IDD_SYS32.
    std::set<int> seen;
    for (const ControlTemplate& c : d.controls) {
      SCOPED_TRACE(c.id == IDC_STATIC ? c.text : std::to_string(c.id));
      bool isStatic = c.kind == ControlKind::Static || c.kind == ControlKind::Frame ||
                      c.kind == ControlKind::GroupBox;
      // IDC_STATIC is shared by the labels, so counting it would report a duplicate at the second
      // one.
      if (c.id != IDC_STATIC) {
        EXPECT_TRUE(seen.insert(c.id).second) << "duplicate id";
      }
      // Every control the user can reach is a tab stop; statics never are, and the
      // Compare page's stores lie outside the page and must not take the focus.
      bool outside = c.x >= d.cx;
      if (isStatic) {
        EXPECT_EQ(c.style & WS_TABSTOP, 0u);
      } else {
        // A control that is not a static must have an id of its own, or a lookup by id could not
        // tell it from the labels.
        EXPECT_NE(c.id, IDC_STATIC);
        // Works in both directions: a control inside the page without the tab stop fails, and so
        // does one outside the page with it.
        EXPECT_EQ((c.style & WS_TABSTOP) != 0, !outside);
      }
      if (c.kind == ControlKind::ComboBox) {
        // The combo type is a number in the two lowest bits, with drop-down list as 3, not a set
        // of flags. Testing for any common bit would also accept types 1 and 2, so the masked
        // value is compared whole.
        EXPECT_EQ(c.style & 0x3u, CBS_DROPDOWNLIST);
      } else {
        EXPECT_TRUE(c.items.empty());
      }
      // Controls sit inside the dialog (a combo's height includes its drop-down part).
      if (!outside) {
        EXPECT_LE(c.x + c.cx, d.cx);
        // The System page's filter combo shows why combos are left out: it starts at 105 and is 45
        // high, ending at 150, beyond the page height of 123. Its width is still checked above.
        if (c.kind != ControlKind::ComboBox) {
          EXPECT_LE(c.y + c.cy, d.cy);
        }
      }
    }
  }
  // The stores are the only controls placed outside a page.
  for (int id : {1123, 1124, 1125}) EXPECT_GE(Control(Dialog(IDD_COMPARE), id)->x, 211);
}

// List boxes, edits and combo boxes carry no caption, so their name is the static placed just
// before them in the table. Moving either of the two, or putting a control between them, breaks
// the pairing that this test holds fixed.
TEST(Dialogs, EachLabelComesJustBeforeTheControlItNames) {
  struct Case {
    int dialog;
    const char* label;
    int next;
  } cases[] = {
      {IDD_TASK, "Existing files:", 1000},    {IDD_SYSTEM, "Memory:", 1118},
      {IDD_SYSTEM, "Tasks:", 1122},           {IDD_SYSTEM, "System Memory List:", 1030},
      {IDD_SYSTEM, "Filter:", 1029},          {IDD_SYS32, "Available Memory:", 1118},
      {IDD_SYS32, "Number of Tasks:", 1122},  {IDD_SYS32, "System Task/Process List:", 1000},
      {IDD_CONFIG, "Existing files:", 1002},  {IDD_CONFIG, "Module Name:", 1003},
      {IDD_CONFIG, "Memory Files:", 1016},    {IDD_CONFIG, "Filter:", 1017},
      {IDD_OPTIONS, "Configure Save As:", 1028}, {IDD_OPTIONS, "Print Compared to:", 1029},
      {IDD_COMPARE, "Type:", 1031},           {IDD_COMPARE, "Compared:", 1019},
      {IDD_COMPARE, "Count:", 1032},          {IDD_PROFILE_ENTRY, "File Name:", 1027},
      {IDD_PROFILE_ENTRY, "Section:", 1028},  {IDD_PROFILE_ENTRY, "Entry:", 1029},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + " " + c.label);
    const DialogTemplate& d = Dialog(c.dialog);
    const ControlTemplate* label = Control(d, 0, c.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->id, IDC_STATIC);
    EXPECT_EQ(label->kind, ControlKind::Static);
    size_t at = IndexOf(d, label);
    // Must stop the test before the next line reads the following element: a label that stands
    // last in its table has none.
    ASSERT_LT(at + 1, d.controls.size());
    EXPECT_EQ(d.controls[at + 1].id, c.next);
  }
  // The table order of the remaining controls is the tab order, e.g. the Task buttons.
  const DialogTemplate& task = Dialog(IDD_TASK);
  std::vector<int> ids;
  for (const ControlTemplate& c : task.controls) ids.push_back(c.id);
  // The list is in table order, not in order of ids: 1004 comes before 1001. The label is part of
  // it, so inserting, removing or moving any control of the page needs a change here.
  EXPECT_EQ(ids, (std::vector<int>{IDC_STATIC, 1000, 1004, 1001, 1002, 1003, 1005}));
}

TEST(Dialogs, AboutBoxNoticesFitTheirLines) {
  const DialogTemplate& about = Dialog(IDD_ABOUT);
  std::vector<int> heights;
  for (const ControlTemplate& c : about.controls) {
    // Leaves only the notice lines. The title is a static too, but it has its own id, 1008, and is
    // checked with the representative controls.
    if (c.kind != ControlKind::Static || c.id != IDC_STATIC) continue;
    heights.push_back(c.y);
    EXPECT_EQ(c.x, 118);
    EXPECT_EQ(c.cx, 150);
    EXPECT_EQ(c.cy, 8);
    EXPECT_FALSE(c.text.empty());
    // About 4 dialog units a character: longer lines would be clipped.
    EXPECT_LE(c.text.size() * 4, 150u) << c.text;
  }
  // Fixes the number of notices as well as their heights and order. The wider gap from 47 to 74
  // makes room for the rule at 63: the line above ends at 55, so the rule touches neither
  // neighbour.
  EXPECT_EQ(heights, (std::vector<int>{23, 36, 47, 74, 84, 95, 106}));
  const ControlTemplate* frame = nullptr;
  for (const ControlTemplate& c : about.controls) {
    if (c.kind == ControlKind::Frame) frame = &c;
  }
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->style, SS_BLACKFRAME);
  EXPECT_EQ(std::vector<int>({frame->x, frame->y, frame->cx, frame->cy}),
            (std::vector<int>{118, 63, 150, 1}));
}

TEST(Strings, TableAnswersKnownIdsOnly) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {
      {0xE000, "Vorkane"},
      {0xE003, "&About Vorkane..."},
      {0xE007, "&Help..."},
      {0xE008, "E&xit Vorkane"},
      {IDS_FW_MAX_CHARS, "Please enter no more than %1 characters."},
      {IDS_FW_MOVE, "&Move"},
      {IDS_FW_CLOSE, "&Close"},
  };
  for (const Case& c : cases) {
    // Stops at a missing id and names it, before the text is compared. The comparison is of
    // characters, as the two pointers need not be equal.
    ASSERT_NE(FindString(c.id), nullptr) << c.id;
    EXPECT_STREQ(FindString(c.id), c.text);
  }
  EXPECT_EQ(IDS_SHEET_CAPTION, 0xE000u);
  EXPECT_EQ(FindString(0), nullptr);
  // An unused id between two known ones, 0xE000 and 0xE003, must give null and not the text of a
  // neighbour.
  EXPECT_EQ(FindString(0xE001), nullptr);
}

TEST(Logo, TextArtFillsTheButtonInPlainAscii) {
  const Logo& logo = FindLogo("LOGO");
  ASSERT_EQ(logo.width, 27);
  ASSERT_EQ(logo.height, 14);
  ASSERT_NE(logo.rows, nullptr);
  for (int r = 0; r < logo.height; ++r) {
    // Every row must have the full width, with trailing blanks kept; a shorter row would end
    // before the width that the logo states. The assertion also comes before the row is walked.
    ASSERT_EQ(std::strlen(logo.rows[r]), 27u) << r;
    // The two bounds reject bytes from 0x80 up whether char is signed or not: as negative values
    // they fail the first, as large ones the second. Tabs and other control characters fail the
    // first as well.
    for (const char* p = logo.rows[r]; *p; ++p) EXPECT_TRUE(*p >= 0x20 && *p < 0x7F) << r;
  }
  // Comparing addresses shows that both spellings reach the same stored logo. An unknown or null
  // name gives a logo with null rows or zero width instead of an exception, so a caller can test
  // for it.
  EXPECT_EQ(&FindLogo("logo"), &logo);
  EXPECT_EQ(FindLogo("LOGO2").rows, nullptr);
  EXPECT_EQ(FindLogo(nullptr).width, 0);
}

TEST(Logo, PicturePaintsTheButtonSize) {
  LogoPixels pixels = RenderLogoPixels("LOGO");
  ASSERT_EQ(pixels.width, 189);
  ASSERT_EQ(pixels.height, 203);
  // Three bytes a pixel and no padding at the row ends: 189 x 203 x 3 = 115101. The index of the
  // centre below depends on this.
  ASSERT_EQ(pixels.rgb.size(), 189u * 203u * 3u);
  // Corner in the dialogs' grey, the eye's centre dark (the pupil).
  EXPECT_EQ(pixels.rgb[0], 192);
  // Row 64, column 94: 64 x 189 + 94 = pixel 12190, whose first byte is at 36570.
  size_t centre = (64u * 189u + 94u) * 3u;
  // The three channels together must stay below 60, under 20 each on average, which leaves room
  // for slight shading. The grey of the corner would be far above that.
  EXPECT_LT(pixels.rgb[centre] + pixels.rgb[centre + 1] + pixels.rgb[centre + 2], 60);
  EXPECT_TRUE(RenderLogoPixels("other").rgb.empty());
}

TEST(Accelerators, F1SendsHelp) {
  // The exact count makes a new accelerator fail here until this test covers it.
  ASSERT_EQ(Accelerators().size(), 1u);
  EXPECT_STREQ(Accelerators()[0].key, "F1");
  EXPECT_EQ(FindAccelerator("F1"), ID_HELP);
  EXPECT_EQ(FindAccelerator("f1"), ID_HELP);
  // 0 stands for no command, for an unknown key and for a null one alike, so no accelerator can
  // use 0 as its command id.
  EXPECT_EQ(FindAccelerator("F2"), 0);
  EXPECT_EQ(FindAccelerator(nullptr), 0);
}

}  // namespace

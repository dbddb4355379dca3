// The Compare page. Its data lives in three list controls that the user never sees (the
// Compared, Master and Slave stores, placed beyond the page's right edge); the visible
// list shows one of them in display form.
#include "pages/compare/compare.h"

#include <vector>

#include "model/compare.h"
#include "model/options.h"
#include "model/snapshot_entries.h"
#include "pages/shared.h"
#include "pages/system/print.h"
#include "profile/snapshot.h"
#include "res/ids.h"

using namespace vk::res;

namespace keys = vk::model::keys;

namespace {

// The file of the application profile, named directly for the two list reads.
constexpr const char* kProfileFile = "vorkane.ini";

using vk::model::kPlaceholder;

// The entries of a store, in list order.
std::vector<std::string> StoreEntries(CListBox* store) {
  std::vector<std::string> entries;
  entries.reserve(static_cast<size_t>(store->GetCount()));
  for (int i = 0; i < store->GetCount(); ++i) entries.push_back(GetListItemText(store, static_cast<int16_t>(i)).str());
  return entries;
}

void ReportRefusedEntry() {
  MessageBox(nullptr, "Cannot add Task to Comparison list.", kMessageCaption, MB_ICONERROR);
}

}  // namespace

CCompare::CCompare() : CPropertyPage(IDD_COMPARE, 0) {}
CCompare::~CCompare() = default;

BEGIN_MESSAGE_MAP(CCompare, CPropertyPage)
ON_CBN_SELCHANGE(IDC_COMPARE_FILTER, CompareLists)
ON_BN_CLICKED(IDC_COMPARE_LOAD, OnLoad)
ON_BN_CLICKED(IDC_COMPARE_PRINT, OnPrint)
ON_BN_CLICKED(IDC_COMPARE_SAVE, OnSave)
ON_CBN_SELCHANGE(IDC_COMPARE_TYPE, OnSelchangeType)
END_MESSAGE_MAP()

void CCompare::DoDataExchange(CDataExchange* dx) {}

CListBox* CCompare::StoreOf(int kind) const {
  switch (kind) {
    case 0: return ComparedStore();
    case 1: return MasterStore();
    default: return SlaveStore();
  }
}

void CCompare::SetCount(int count) {
  CString text;
  text.Format("%d item(s).", count);
  GetDlgItem(IDC_COMPARE_COUNT)->SetWindowText(text);
}

BOOL CCompare::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (FilterBox()->GetCurSel() == CB_ERR) FilterBox()->SetCurSel(0);
  const int stops[2] = {24, 32};
  VisibleList()->SetTabStops(2, stops);
  m_nType = static_cast<int16_t>(GetProfileInt(keys::kCompareFilter));
  // An index outside the three kinds leaves the Type box without a selection.
  TypeBox()->SetCurSel(m_nType);

  // The two lists are read whole: a value cut to a buffer would drop its last entries
  // and every comparison after that would report them wrongly.
  CString master = GetPrivateProfileString(keys::kMaster, keys::kList, "", kProfileFile);
  if (!master.IsEmpty()) {
    SplitSnapshot(master, MasterStore(), SnapshotMode::Plain);
    UpdateWindow();
  }
  CString slave = GetPrivateProfileString(keys::kSlave, keys::kList, "", kProfileFile);
  if (!slave.IsEmpty()) {
    SplitSnapshot(slave, SlaveStore(), SnapshotMode::Plain);
    UpdateWindow();
  }
  m_bJustCompared = false;
  OnSelchangeType();
  // Nothing has changed since the comparison OnSelchangeType ran (if it ran to its end):
  // the second run is only its repaint.
  if (m_bJustCompared) {
    UpdateWindow();
  } else {
    CompareLists();
  }
  m_bJustCompared = false;
  return TRUE;
}

void CCompare::OnSelchangeType() {
  m_nType = static_cast<int16_t>(TypeBox()->GetCurSel());
  WriteProfileInt(keys::kCompareFilter, m_nType);
  if (m_nType == 0) {
    FilterBox()->EnableWindow(TRUE);
    ShowStore(ComparedStore());
    CompareLists();
  } else {
    ShowStore(StoreOf(m_nType));
    FilterBox()->EnableWindow(FALSE);
  }
}

bool CCompare::ShowStore(CListBox* store) {
  CWaitCursor wait;
  CListBox* list = VisibleList();
  if (list->GetCount() > 0) list->ResetContent();
  for (int i = 0; i < store->GetCount(); ++i) {
    CString entry = GetListItemText(store, static_cast<int16_t>(i));
    if (list->AddString(vk::model::EntryToDisplay(entry.str()).c_str()) == LB_ERR) {
      wait.End();
      ReportRefusedEntry();
      return false;
    }
  }
  int count = list->GetCount();
  if (count == 0 && list->AddString(kPlaceholder) == LB_ERR) {
    wait.End();
    ReportRefusedEntry();
    return false;
  }
  // The placeholder is not an entry: an empty store counts 0.
  SetCount(count);
  return true;
}

void CCompare::CompareLists() {
  if (m_nType != 0) return;
  int filter = FilterBox()->GetCurSel();
  CListBox* master = MasterStore();
  CListBox* slave = SlaveStore();
  // Without two lists there is nothing to compare, and whatever the Compared store holds
  // (a list loaded from a file, say) stays.
  if (master->GetCount() == 0 || slave->GetCount() == 0) return;
  int rule = GetProfileInt(keys::kCompare);
  // A list saved while it showed only the placeholder and loaded again is no list.
  if (GetListItemText(slave, 0) == kPlaceholder) return;
  if (GetListItemText(master, 0) == kPlaceholder) return;

  CWaitCursor wait;
  CListBox* compared = ComparedStore();
  compared->ResetContent();
  for (const std::string& entry :
       vk::model::CompareSnapshots(StoreEntries(master), StoreEntries(slave), rule, filter, HostCase())) {
    if (compared->AddString(entry.c_str()) == LB_ERR) {
      wait.End();
      MessageBox(nullptr, "Cannot add Task Files to Comparison list.", kMessageCaption, MB_ICONERROR);
      return;
    }
  }
  bool shown = ShowStore(compared);
  wait.End();
  UpdateWindow();
  m_bJustCompared = shown;
}

void CCompare::OnLoad() {
  int kind = m_nType;
  CString value;
  LocationResult result = LoadSnapshot(kind, value);
  if (result == LocationResult::Ended) return;
  if (result == LocationResult::Ok) {
    SplitSnapshot(value, StoreOf(kind), SnapshotMode::Plain);
    SplitSnapshot(value, VisibleList(), SnapshotMode::Display);
    OnSelchangeType();
  }
  // The lone "None." is the placeholder when the store shown is empty; a store that
  // really holds an entry "None." (a placeholder saved and loaded again) counts it.
  CListBox* list = VisibleList();
  int count = list->GetCount();
  if (count == 1 && StoreOf(m_nType)->GetCount() == 0 && GetListItemText(list, 0) == kPlaceholder)
    count = 0;
  SetCount(count);
  UpdateWindow();
}

void CCompare::OnSave() {
  CListBox* list = VisibleList();
  // What is shown is what is saved, the placeholder included.
  std::vector<std::string> entries;
  for (int i = 0; i < list->GetCount(); ++i)
    entries.push_back(vk::model::EntryFromDisplay(GetListItemText(list, static_cast<int16_t>(i)).str()));
  if (SaveSnapshot(m_nType, CString(vk::model::JoinSnapshot(entries))) == LocationResult::Ended) return;
  UpdateWindow();
}

void CCompare::OnPrint() {
  CWaitCursor wait;
  int kind = TypeBox()->GetCurSel();
  int editor = GetProfileInt(keys::kPrintTo);
  const char* title = vk::model::PrintTitleOf(kind);
  CListBox* list = VisibleList();
  CString text;
  for (int i = 0; i < list->GetCount(); ++i) {
    text += GetListItemText(list, static_cast<int16_t>(i));
    text += "\r\n";
  }
  PrintToEditor(this, text, editor, title);
}

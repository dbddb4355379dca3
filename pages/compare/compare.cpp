// The Compare page. It keeps the Compared, Master and Slave lists as records, shown in
// three list controls that the user never sees (the stores, placed beyond the page's
// right edge); the visible list shows one of them in display form. Every entry goes into
// a record only when its control takes it, so a list that refuses entries stops a fill
// where the page has always stopped it, and what is kept is what the control shows.
#include "pages/compare/compare.h"

#include <vector>

#include "model/compare.h"
#include "model/modules.h"
#include "model/options.h"
#include "model/snapshot_entries.h"
#include "pages/module_files.h"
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

void ReportRefusedEntry() {
  MessageBox(nullptr, "Cannot add Task to Comparison list.", kMessageCaption, MB_ICONERROR);
}

// Adds `texts` (views into `within`, when given) to an empty list control as one by one,
// and keeps what it took in `records`, which sort it as the list does. Answers the refusal that stopped the adds
// (LB_ERR or LB_ERRSPACE), 0 when the list took them all: one that refuses with LB_ERR
// takes none of the texts after the first it refused, like the adds one by one that stop
// there, and one out of space misses every text past its room.
int FillList(CListBox* view, CCompare::Entries& records, const std::vector<std::string_view>& texts,
             std::string_view within = {}) {
  int refusal = 0;
  records.Add(texts, view->AddStrings(texts, refusal, within), within);
  return refusal;
}

void ResetList(CListBox* view, CCompare::Entries& records) {
  if (view->GetCount() > 0) view->ResetContent();
  records.Clear();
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

CCompare::Entries& CCompare::EntriesOf(int kind) {
  switch (kind) {
    case 0: return m_compared;
    case 1: return m_master;
    default: return m_slave;
  }
}

void CCompare::SetCount(int count) {
  CString text;
  text.Format("%d item(s).", count);
  GetDlgItem(IDC_COMPARE_COUNT)->SetWindowText(text);
}

BOOL CCompare::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  AddHostFilterItems(FilterBox());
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
    SplitSnapshot(master, MasterStore(), SnapshotMode::Plain, &m_master);
    UpdateWindow();
  }
  CString slave = GetPrivateProfileString(keys::kSlave, keys::kList, "", kProfileFile);
  if (!slave.IsEmpty()) {
    SplitSnapshot(slave, SlaveStore(), SnapshotMode::Plain, &m_slave);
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
    ShowStore(0);
    CompareLists();
  } else {
    ShowStore(m_nType);
    FilterBox()->EnableWindow(FALSE);
  }
}

bool CCompare::ShowStore(int kind) {
  CWaitCursor wait;
  CListBox* list = VisibleList();
  ResetList(list, m_shown);
  std::string text;
  std::vector<std::string_view> lines = vk::model::EntriesToDisplay(EntriesOf(kind).All(), text);
  if (FillList(list, m_shown, lines, text) == LB_ERR) {
    wait.End();
    ReportRefusedEntry();
    return false;
  }
  int count = list->GetCount();
  if (count == 0 && FillList(list, m_shown, {std::string_view(kPlaceholder)}) == LB_ERR) {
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
  int filter = FilterOfSelection(FilterBox()->GetCurSel(), vk::model::kModuleFilterItems);
  // Without two lists there is nothing to compare, and whatever the Compared list holds
  // (a list loaded from a file, say) stays.
  if (m_master.Empty() || m_slave.Empty()) return;
  int rule = GetProfileInt(keys::kCompare);
  // A list saved while it showed only the placeholder and loaded again is no list.
  if (m_slave.First() == kPlaceholder) return;
  if (m_master.First() == kPlaceholder) return;

  CWaitCursor wait;
  CListBox* compared = ComparedStore();
  compared->ResetContent();
  m_compared.Clear();
  // The Compared list is the master entries that pass, in master order, and it sorts
  // what it takes as the list does: so the Master list need not be sorted first (a stable
  // sort of the entries that pass is the entries that pass of the stable sort).
  if (FillList(compared, m_compared,
               vk::model::CompareSnapshots(m_master.Unsorted(), m_slave.Unsorted(), rule, filter, HostCase())) ==
      LB_ERR) {
    wait.End();
    MessageBox(nullptr, "Cannot add Task Files to Comparison list.", kMessageCaption, MB_ICONERROR);
    return;
  }
  bool shown = ShowStore(0);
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
    SplitSnapshot(value, StoreOf(kind), SnapshotMode::Plain, &EntriesOf(kind));
    SplitSnapshot(value, VisibleList(), SnapshotMode::Display, &m_shown);
    OnSelchangeType();
  }
  // The lone "None." is the placeholder when the list shown is empty; a list that really
  // holds an entry "None." (a placeholder saved and loaded again) counts it.
  int count = m_shown.Count();
  if (count == 1 && EntriesOf(m_nType).Empty() && m_shown.At(0) == kPlaceholder) count = 0;
  SetCount(count);
  UpdateWindow();
}

void CCompare::OnSave() {
  // What is shown is what is saved, the placeholder included.
  std::vector<std::string> entries;
  entries.reserve(m_shown.All().size());
  for (std::string_view line : m_shown.All()) entries.push_back(vk::model::EntryFromDisplay(line));
  if (SaveSnapshot(m_nType, CString(vk::model::JoinSnapshot(entries))) == LocationResult::Ended) return;
  UpdateWindow();
}

void CCompare::OnPrint() {
  CWaitCursor wait;
  int kind = TypeBox()->GetCurSel();
  int editor = GetProfileInt(keys::kPrintTo);
  const char* title = vk::model::PrintTitleOf(kind);
  CString text;
  for (std::string_view line : m_shown.All()) {
    text.str() += line;
    text.str() += "\r\n";
  }
  PrintToEditor(this, text, editor, title);
}

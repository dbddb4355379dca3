// The Compare page: the Master and Slave lists, the comparison of the two, and the Load,
// Save and Print of whichever of the three lists is shown.
#pragma once

#include <cstdint>
#include <string>

#include "model/list_records.h"
#include "platform/framework/wnd.h"
#include "res/ids.h"

class CCompare : public CPropertyPage {
 public:
  CCompare();
  ~CCompare() override;

  // The list kind shown: 0 Compared, 1 Master, 2 Slave (-1 when the Type box has no
  // selection, which counts as Slave).
  int16_t m_nType = 0;

  // What the page keeps: the three lists in stored form and the visible list in display
  // form, each in the order of the list control that shows it. The controls (the three
  // stores beyond the page's edge and the visible list) are their views.
  using Entries = vk::model::ListTexts;
  const Entries& ComparedEntries() const { return m_compared; }
  const Entries& MasterEntries() const { return m_master; }
  const Entries& SlaveEntries() const { return m_slave; }
  const Entries& ShownEntries() const { return m_shown; }

  // Shows the list of a kind (0 Compared, 1 Master, anything else Slave) in the visible
  // list, in display form, and counts it; false when the list refused an entry (the
  // message is shown).
  bool ShowStore(int kind);
  // Fills the Compared store from the Master and Slave stores and shows it; also the
  // filter box's selection-change handler.
  void CompareLists();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnSelchangeType();
  void OnLoad();
  void OnSave();
  void OnPrint();

 private:
  CListBox* VisibleList() const { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_COMPARE_LIST)); }
  CComboBox* TypeBox() const { return static_cast<CComboBox*>(GetDlgItem(vk::res::IDC_COMPARE_TYPE)); }
  CComboBox* FilterBox() const { return static_cast<CComboBox*>(GetDlgItem(vk::res::IDC_COMPARE_FILTER)); }
  CListBox* ComparedStore() const { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_COMPARE_COMPARED_STORE)); }
  CListBox* MasterStore() const { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_COMPARE_MASTER_STORE)); }
  CListBox* SlaveStore() const { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_COMPARE_SLAVE_STORE)); }
  // The store of a list kind, its control and its entries: Compared for 0, Master for 1,
  // Slave for anything else.
  CListBox* StoreOf(int kind) const;
  Entries& EntriesOf(int kind);
  void SetCount(int count);

  Entries m_compared, m_master, m_slave, m_shown;

  // True from a comparison that ran to its end until anything else runs: the page's
  // creation compares twice, and the second run would give the same result again.
  bool m_bJustCompared = false;

  DECLARE_MESSAGE_MAP()
};

#include "pages/shared.h"

int16_t g_bRefreshSystemPage = 1;

CString GetListItemText(CListBox* list, int16_t index) {
  int length = list->GetTextLen(index);
  if (length == LB_ERR) return CString();
  CString text;
  list->GetText(index, text);
  return text;
}

// Message maps: each class binds window messages, and notifications from control ids, to
// its member handlers in a static table; what no table of the class chain binds gets the
// default processing.
#pragma once

#include <vector>

#include "platform/types.h"

class CWnd;

namespace vk::fw {

// A message-map entry: a window message, or a notification from a control id (the
// command of WM_COMMAND), bound to a member handler through a thunk.
struct MessageMapEntry {
  UINT message;
  UINT code;  // notification code for WM_COMMAND entries
  int id;     // control or command id for WM_COMMAND entries
  LRESULT (*thunk)(CWnd* wnd, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
  const MessageMap* base;
  std::vector<MessageMapEntry> entries;
};


}  // namespace vk::fw

// The handler table of a class, searched from the most derived class to its bases;
// what none of them binds gets the default processing (DefWindowProc).
#define DECLARE_MESSAGE_MAP()                                    \
 protected:                                                     \
  static const ::vk::fw::MessageMap* GetThisMessageMap();       \
  const ::vk::fw::MessageMap* GetMessageMap() const override;  \
                                                                \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
  const ::vk::fw::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::vk::fw::MessageMap* theClass::GetThisMessageMap() {                          \
    using ThisClass = theClass;                                                        \
    static const ::vk::fw::MessageMap map{baseClass::GetThisMessageMap(), {

#define END_MESSAGE_MAP() \
  }};                     \
  return &map;            \
  }

#define VK_COMMAND_ENTRY(code, id, memberFn)                                          \
  ::vk::fw::MessageMapEntry{WM_COMMAND, static_cast<UINT>(code), static_cast<int>(id), \
                            [](CWnd* w, WPARAM, LPARAM) -> LRESULT {                   \
                              static_cast<ThisClass*>(w)->memberFn();                  \
                              return 0;                                                \
                            }},

#define ON_COMMAND(id, memberFn) VK_COMMAND_ENTRY(0, id, memberFn)
#define ON_BN_CLICKED(id, memberFn) VK_COMMAND_ENTRY(BN_CLICKED, id, memberFn)
#define ON_LBN_SELCHANGE(id, memberFn) VK_COMMAND_ENTRY(LBN_SELCHANGE, id, memberFn)
#define ON_LBN_DBLCLK(id, memberFn) VK_COMMAND_ENTRY(LBN_DBLCLK, id, memberFn)
#define ON_CBN_SELCHANGE(id, memberFn) VK_COMMAND_ENTRY(CBN_SELCHANGE, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) VK_COMMAND_ENTRY(EN_CHANGE, id, memberFn)

#define ON_WM_SHOWWINDOW()                                                        \
  ::vk::fw::MessageMapEntry{WM_SHOWWINDOW, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { \
    static_cast<ThisClass*>(w)->OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp));      \
    return 0;                                                                                    \
  }},
#define ON_WM_DESTROY()                                                                     \
  ::vk::fw::MessageMapEntry{WM_DESTROY, 0, 0, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {      \
    static_cast<ThisClass*>(w)->OnDestroy();                                                \
    return 0;                                                                               \
  }},
#define ON_WM_NCCREATE()                                                                    \
  ::vk::fw::MessageMapEntry{WM_NCCREATE, 0, 0, [](CWnd* w, WPARAM, LPARAM lp) -> LRESULT {  \
    return static_cast<ThisClass*>(w)->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lp));   \
  }},
#define ON_WM_SYSCOMMAND()                                                                  \
  ::vk::fw::MessageMapEntry{WM_SYSCOMMAND, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT { \
    static_cast<ThisClass*>(w)->OnSysCommand(static_cast<UINT>(wp), lp);                    \
    return 0;                                                                               \
  }},

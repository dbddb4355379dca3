// The one input layer of the window model: every front end turns its keys, clicks and
// script lines into these user actions on the topmost window, so they cannot disagree.
// Each action is one dispatched user action for the host (one snapshot of the machine).
#pragma once

#include <functional>
#include <string>

#include "platform/framework/keys.h"
#include "platform/frontend_hooks.h"

class CWnd;
class CPropertySheet;

namespace vk::fw {

class FrontEnd;

// One dispatched user action for the host, from construction to destruction: every
// call below is one, and a front end makes one around the start of the program.
class UserAction {
 public:
  UserAction();
  ~UserAction();
  UserAction(const UserAction&) = delete;
  UserAction& operator=(const UserAction&) = delete;
};

// Fixed steps that no user interrupts (a command playing the pages): while one lives, the
// steps' input actions are all one action, so they read one snapshot of the machine, as
// the steps of one action always do. Scopes nest; the outermost begins and ends it.
class StepsAsOneAction {
 public:
  StepsAsOneAction();
  ~StepsAsOneAction();
  StepsAsOneAction(const StepsAsOneAction&) = delete;
  StepsAsOneAction& operator=(const StepsAsOneAction&) = delete;
};

// The sheet at the bottom of the modal stack, if any.
CPropertySheet* ActiveSheet();
// The window whose controls the user reaches: the open dialog, else the sheet's page.
CWnd* InputWindow();
// A control of the input window, or one of the sheet's own buttons when the page has
// no control with that id.
CWnd* FindControl(int id);

// Each returns false with a reason when the action cannot be done (no such tab or
// control, wrong kind, item out of range, disabled control).
bool ActivateTab(const std::string& labelPrefix, std::string& error);
bool ActivateTabIndex(int index, std::string& error);
bool Click(int id, std::string& error);
bool Select(int id, int item, std::string& error);
bool Toggle(int id, int item, std::string& error);
bool ExtendTo(int id, int item, std::string& error);
bool DoubleClick(int id, int item, std::string& error);
// The second press of a double-click whose first press (a click on `item`) was its own
// action: only the double-click notification, so a pointer and a script agree.
bool SecondClick(int id, int item, std::string& error);
bool Type(int id, const std::string& text, std::string& error);
// Enter (the default push button), Escape (Cancel), F1 (Help), Alt+F4 (the system
// menu's Close) to the topmost window.
bool Key(DialogKey key, std::string& error);
// The same by its name: "Enter", "Escape", "F1", "Alt+F4".
bool Key(const std::string& name, std::string& error);
// A system-menu item by its text without "&" and "...".
bool SysMenu(const std::string& item, std::string& error);
bool SysCommand(unsigned command, std::string& error);
// The user moved the topmost window to (x, y) on the screen (its size stays).
bool MoveTo(int x, int y, std::string& error);

// True when a modal window (a dialog or the sheet) has ended.
bool ModalEnded(const CWnd& window);
// Closes a modal window as its user would when a front end has no more input for it: the
// sheet by its system menu's Close, a dialog by Escape; ended either way if it stays open.
void CloseAsUser(CWnd& window);

// Runs `program` as a front end runs the application: with `frontEnd` and `hooks` set
// and the program's start as one user action. Both are set back after it, also when it
// throws, and then `cleanUp` runs (what else the front end set up).
void RunAsUser(FrontEnd& frontEnd, const vk::FrontEndHooks& hooks, const std::function<void()>& program,
               const std::function<void()>& cleanUp = {});

// Strips "&" and a trailing "..." from a menu text.
std::string PlainMenuText(const std::string& text);

}  // namespace vk::fw

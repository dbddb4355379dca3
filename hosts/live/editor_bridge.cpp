// The clipboard and the editor bridge of the live hosts: `notepad` and `write` prepare an
// untitled document, which the program finds by its caption, pastes into and names; when
// the action ends, each document is written to a private folder and opened in the user's
// editor.
#include <cstring>

#include "hosts/live/live_machine.h"
#include "platform/frontend_hooks.h"
#include "platform/notice.h"
#include "platform/quote.h"

namespace vk::live {

// ---- clipboard ----

BOOL LiveMachine::OpenClipboard(HWND_ID) {
  log_.push_back("OpenClipboard");
  if (clipboardOpen_) return FALSE;
  clipboardOpen_ = true;
  return TRUE;
}

BOOL LiveMachine::EmptyClipboard() {
  log_.push_back("EmptyClipboard");
  if (!clipboardOpen_) return FALSE;
  clipboard_.clear();
  // The block handed over last belongs to the clipboard, which releases it now.
  if (clipboardBlock_) memory_.Free(clipboardBlock_);
  clipboardBlock_ = 0;
  return TRUE;
}

BOOL LiveMachine::SetClipboardData(UINT format, HGLOBAL mem) {
  // The text ends at the block's first NUL, or at its end when it has none.
  const std::vector<char>* block = memory_.Block(mem);
  std::string text;
  if (block) text.assign(block->data(), strnlen(block->data(), block->size()));
  log_.push_back("SetClipboardData " + (format == CF_TEXT ? std::string("CF_TEXT") : std::to_string(format)) + " " +
                 Quote(text));
  if (!clipboardOpen_ || format != CF_TEXT || !block) return FALSE;
  if (clipboardBlock_ && clipboardBlock_ != mem) memory_.Free(clipboardBlock_);
  clipboardBlock_ = mem;
  clipboard_ = std::move(text);
  // The program's block stays its own; the system's clipboard gets a copy.
  if (!PlaceOnClipboard(clipboard_)) Notify(NoticeKind::kActionFailed, "The clipboard could not take the text");
  if (CurrentFrontEndHooks().clipboardText) CurrentFrontEndHooks().clipboardText(clipboard_);
  return TRUE;
}

BOOL LiveMachine::CloseClipboard() {
  log_.push_back("CloseClipboard");
  if (!clipboardOpen_) return FALSE;
  clipboardOpen_ = false;
  return TRUE;
}

// ---- the editor bridge ----

UINT LiveMachine::StartEditor(bool wordProcessor) {
  EditorDocument doc;
  if (!ChooseEditor(wordProcessor, doc.editor)) return kExecNotFound;
  doc.window = nextWindow_++;
  doc.untitledCaption = wordProcessor ? "Write - (Untitled)" : "Notepad - (Untitled)";
  doc.pasteCommand = wordProcessor ? IDM_WRITE_PASTE : IDM_NOTEPAD_PASTE;
  documents_.push_back(std::move(doc));
  return kExecStarted;
}

LiveMachine::EditorDocument* LiveMachine::Document(HWND_ID window) {
  for (EditorDocument& doc : documents_) {
    if (doc.window == window) return &doc;
  }
  return nullptr;
}

HWND_ID LiveMachine::FindWindow(const char* className, const std::string& title) {
  HWND_ID found = 0;
  std::string want = Upper(title);
  // The newest document first: it is the editor the program has just started.
  for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
    if (Upper(it->caption.empty() ? it->untitledCaption : it->caption) == want) {
      found = it->window;
      break;
    }
  }
  // Only the title tells the bridge's documents apart; a class name is logged, not matched.
  std::string line = "FindWindow ";
  if (className) line += Quote(className) + " ";
  log_.push_back(line + Quote(title) + " -> " + std::to_string(found));
  return found;
}

HWND_ID LiveMachine::SetActiveWindow(HWND_ID window) {
  log_.push_back("SetActiveWindow " + std::to_string(window));
  if (!Document(window)) return 0;
  HWND_ID previous = activeWindow_;
  activeWindow_ = window;
  return previous;
}

BOOL LiveMachine::PostMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  log_.push_back("PostMessage " + std::to_string(window) + " " + MessageName(message) + " " +
                 std::to_string(wParam) + " " + std::to_string(lParam));
  EditorDocument* doc = Document(window);
  if (!doc) return FALSE;
  // The editor's Paste inserts the clipboard text at the caret, which is at the end of
  // the document.
  if (message == WM_COMMAND && wParam == doc->pasteCommand) doc->text += clipboard_;
  return TRUE;
}

LRESULT LiveMachine::SendMessage(HWND_ID window, UINT message, WPARAM wParam, LPARAM lParam) {
  log_.push_back("SendMessage " + std::to_string(window) + " " + MessageName(message) + " " +
                 std::to_string(wParam) + " " + std::to_string(lParam));
  return 0;
}

BOOL LiveMachine::SetWindowText(HWND_ID window, const std::string& text) {
  log_.push_back("SetWindowText " + std::to_string(window) + " " + Quote(text));
  EditorDocument* doc = Document(window);
  if (!doc) return FALSE;
  doc->caption = text;
  return TRUE;
}

void LiveMachine::OpenDocuments() {
  std::vector<EditorDocument> documents;
  documents.swap(documents_);
  activeWindow_ = 0;
  if (documents.empty()) return;
  if (documentFolder_.empty()) {
    std::string failure;
    if (!MakeDocumentFolder(documentFolder_, failure)) {
      documentFolder_.clear();
      Notify(NoticeKind::kActionFailed, "The editor did not start: " + failure);
      return;
    }
  }
  for (const EditorDocument& doc : documents) {
    const std::string& caption = doc.caption.empty() ? doc.untitledCaption : doc.caption;
    std::string path, failure;
    Written written = Written::kExists;
    for (int copy = 1; copy < 1000 && written == Written::kExists; ++copy) {
      path = documentFolder_ + DirectorySeparator() + DocumentFileName(caption, copy);
      written = WriteNewDocument(path, doc.text, failure);
    }
    if (written != Written::kWritten) {
      Notify(NoticeKind::kWriteFailed, path + ": " + failure);
      continue;
    }
    startFailure_.clear();
    UINT started = OpenDocument(doc.editor, path);
    if (started < 32) {
      Notify(NoticeKind::kActionFailed,
             "The editor did not start: " + (startFailure_.empty() ? StartCodeText(started) : startFailure_));
    }
  }
}

}  // namespace vk::live

// The full view of a list (F3 on a focused list): a resizable window with the entries in
// columns and whole (scrolling sideways), a search ("/" or the search box, then n and N,
// or Enter and Shift+Enter in the box), and the entry chosen in it chosen in the list;
// under the table, what the host knows of the chosen entry's module.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "ui/mirror/list_view.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace vk::desktop {

class ListViewWindow : public QWidget {
 public:
  // `describe` gives the line under the table for the chosen entry (none: no line).
  ListViewWindow(const QString& title, const QFont& font, QWidget* owner, vk::mirror::EntryDescriber describe = {});
  // Shows `entries` (when they changed) with entry `current` as the chosen one.
  void SetEntries(const std::vector<std::string>& entries, int current);
  // Searches from the chosen entry on (`direction` 1) or back (-1) for the box's text.
  void Search(int direction);

  QTableWidget* Table() const { return table_; }
  QLineEdit* SearchBox() const { return search_; }
  QLabel* Message() const { return message_; }
  // The chosen entry's facts; hidden when there are none.
  QLabel* Facts() const { return facts_; }
  // The user chose entry `index` (a click, the arrows, a search that found it).
  std::function<void(int)> chosen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose(int index);
  QTableWidget* table_;
  QLineEdit* search_;
  QLabel* message_;
  QLabel* facts_;
  vk::mirror::EntryFactsLine factsLine_;
  std::vector<std::string> entries_;
  bool setting_ = false;
};

}  // namespace vk::desktop

/*
 * Shows the entries of a list in a table window of its own and lets the user walk through and
 * search them. Entries and the chosen index come in through SetEntries, and clicks, arrow keys and
 * successful searches all go out through Choose to the `chosen` callback. Filling the table moves
 * its current cell just as a user does, so `setting_` is held during SetEntries to stop that from
 * being reported as a choice. An event filter sees the keys of the table and the search box before
 * those widgets do.
 */
#include "ui/desktop/list_view.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/mirror/list_view.h"

namespace vk::desktop {
namespace {

QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

ListViewWindow::ListViewWindow(const QString& title, const QFont& font, QWidget* owner,
                               vk::mirror::EntryDescriber describe)
    : QWidget(owner, Qt::Window), factsLine_(std::move(describe)) {
  // Closing deletes the window, so a pointer kept elsewhere has to be a QPointer or be dropped on
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(title);
  setFont(font);
  table_ = new QTableWidget(this);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideNone);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setVisible(false);
  table_->setShowGrid(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->installEventFilter(this);
  search_ = new QLineEdit(this);
  search_->setPlaceholderText("Search");
  search_->installEventFilter(this);
  auto* previous = new QPushButton("&Previous", this);
  auto* next = new QPushButton("&Next", this);
  auto* close = new QPushButton("Close", this);
  message_ = new QLabel(this);
  facts_ = new QLabel(this);
  // Left on automatic, the label would render text that looks like markup as rich text.
  facts_->setTextFormat(Qt::PlainText);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts_->hide();
  auto* row = new QHBoxLayout;
  row->addWidget(search_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(facts_);
  layout->addLayout(row);
  layout->addWidget(message_);
  connect(previous, &QPushButton::clicked, this, [this] { Search(-1); });
  connect(next, &QPushButton::clicked, this, [this] { Search(+1); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // The row is -1 when the table loses its current cell, which is no choice.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
    if (!setting_ && r >= 0) Choose(r);
  });
  QFontMetrics fm(font);
  resize(fm.horizontalAdvance(QString(90, QLatin1Char('x'))), fm.lineSpacing() * 30);
}

void ListViewWindow::SetEntries(const std::vector<std::string>& entries, int current) {
  setting_ = true;
  // Choose may pass `entries_` itself; it then compares equal, and only the current row and the
  // facts are brought up to date.
  if (entries != entries_) {
    entries_ = entries;
    int columns = vk::mirror::ListColumnCount(entries_);
    // An entry may have fewer cells than there are columns; without the clearing, an old text
    // would stay in the cells it does not fill.
    table_->clearContents();
    table_->setColumnCount(columns);
    table_->setRowCount(static_cast<int>(entries_.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
      std::vector<std::string> cells = vk::mirror::ListColumns(entries_[static_cast<size_t>(r)]);
      for (size_t c = 0; c < cells.size(); ++c) table_->setItem(r, static_cast<int>(c), new QTableWidgetItem(Qs(cells[c])));
    }
    // Each column as wide as its widest text, whatever rows are in view.
    QFontMetrics fm(table_->font());
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    for (int r = 0; r < table_->rowCount(); ++r)
      for (int c = 0; c < columns; ++c)
        if (QTableWidgetItem* item = table_->item(r, c))
          widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], fm.horizontalAdvance(item->text()));
    // Two average characters separate the columns: a widest text of 120 pixels at 6 per character
    // gives 132.
    for (int c = 0; c < columns; ++c) table_->setColumnWidth(c, widths[static_cast<size_t>(c)] + 2 * fm.averageCharWidth());
  }
  if (current >= 0 && current < table_->rowCount()) {
    table_->setCurrentCell(current, 0);
    table_->scrollToItem(table_->item(current, 0));
  } else {
    // This removes the highlight but not the current cell, from which Search counts.
    table_->clearSelection();
  }
  if (factsLine_.Follow(entries_, current)) {
    facts_->setText(Qs(factsLine_.Text()));
    facts_->setVisible(!factsLine_.Text().empty());
  }
  setting_ = false;
}

// Starts at the table's current row and hands a hit to Choose, so a found entry is reported like a
// clicked one.
void ListViewWindow::Search(int direction) {
  std::string text = search_->text().toStdString();
  message_->clear();
  if (text.empty()) {
    message_->setText("No search yet: / searches");
    return;
  }
  int found = vk::mirror::FindEntry(entries_, text, table_->currentRow(), direction);
  if (found < 0) {
    message_->setText(Qs("Not found: " + text));
    return;
  }
  Choose(found);
}

// After a click or an arrow key the table has already moved; after a search it has not, and the
// row moves only when SetEntries is called with the new index.
void ListViewWindow::Choose(int index) {
  if (chosen) chosen(index);
  // The model's answer comes back through SetEntries; without one the view shows it.
  if (!chosen) SetEntries(entries_, index);
}

bool ListViewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  if (watched == search_) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      Search(k->modifiers() & Qt::ShiftModifier ? -1 : +1);
      return true;
    }
    // Swallowed here, Escape only leaves the box; passed on, it could reach keyPressEvent and
    // close the window.
    if (k->key() == Qt::Key_Escape) {
      table_->setFocus();
      return true;
    }
    return false;
  }
  if (watched == table_) {
    message_->clear();
    // Shift is allowed, as "N" needs it and so does "/" on some keyboards.
    bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && k->text() == "/") {
      search_->setFocus();
      search_->selectAll();
      return true;
    }
    if (plain && (k->text() == "n" || k->text() == "N")) {
      Search(k->text() == "n" ? +1 : -1);
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape ||
        k->key() == Qt::Key_F3) {
      close();
      return true;
    }
  }
  return false;
}

// Gets the keys the focused child left unhandled, such as Escape on a button.
void ListViewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F3) close();
  else QWidget::keyPressEvent(event);
}

}  // namespace vk::desktop

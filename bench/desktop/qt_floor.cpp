// The floor of the desktop start-up benchmark: the least a Qt Widgets program does to put
// a window with one button on the screen (the libraries loaded, the application and its
// fonts set up, one frame painted), then it says so and ends.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override { painted = true; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window;
  QPushButton button(QStringLiteral("E&xit"), &window);
  window.resize(398, 302);
  window.show();
  while (!window.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  // Said at once, as the desktop says it: into a pipe the text would otherwise leave only
  // at exit, after the window and the toolkit are torn down, and the floor would time that.
  std::fputs("first frame\n", stdout);
  std::fflush(stdout);
  return 0;
}

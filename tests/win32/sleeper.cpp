// A program of the Windows tests, run inside the test's own Wine prefix:
//   vksleeper            waits (up to a minute) to be listed and ended by the tests
//   vksleeper version F  prints F's file version as GetFileVersionInfoW gives it
//                        ("a.b.c.d"), or "none"
//   vksleeper load F     loads the DLL F, prints "loaded" and waits (up to a minute)
//   vksleeper screen     prints the primary screen's size ("W H") as GetSystemMetrics gives it
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "screen") == 0) {
    std::printf("%d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "version") == 0) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(argv[2], &ignored);
    std::vector<char> block(size ? size : 1);
    void* value = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoA(argv[2], 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
      std::printf("none\n");
      return 0;
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    std::printf("%u.%u.%u.%u\n", static_cast<unsigned>(HIWORD(info->dwFileVersionMS)),
                static_cast<unsigned>(LOWORD(info->dwFileVersionMS)),
                static_cast<unsigned>(HIWORD(info->dwFileVersionLS)),
                static_cast<unsigned>(LOWORD(info->dwFileVersionLS)));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
    if (!LoadLibraryA(argv[2])) {
      std::printf("cannot load %s: %lu\n", argv[2], static_cast<unsigned long>(GetLastError()));
      return 1;
    }
    std::printf("loaded\n");
    std::fflush(stdout);
  }
  Sleep(60000);
  return 0;
}

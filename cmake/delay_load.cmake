# Windows: the window system's libraries (user32, gdi32, comctl32), the shell's (shell32,
# ole32) and the version library (which needs the window system under Wine) are loaded
# at their first call, not at the program's start. The
# console commands call none of them, and a program that imports them pays for starting
# the window system (under Wine, more than the rest of a snapshot). Each gets a
# delay-import library made with dlltool from the names the program calls; the targets
# link `vorkane::delay_<name>` in place of the library itself.
#
# A name missing from its list is imported at start as before (from the ordinary import
# library that the compiler links anyway): add every new call here. The import table
# (`objdump -p vorkane.exe`) then names none of these libraries.
set(VORKANE_DELAY_user32
  AdjustWindowRectEx AppendMenuW CharLowerBuffW CharUpperBuffW CloseClipboard CreateWindowExW
  DefWindowProcW DestroyWindow DispatchMessageW DrawFocusRect EmptyClipboard EnableWindow ExitWindowsEx
  FillRect GetAncestor GetClientRect GetDC GetFocus GetKeyState GetMessageW GetNextDlgTabItem GetParent
  GetSysColorBrush GetSystemMenu GetSystemMetrics GetWindow GetWindowLongPtrW GetWindowRect
  GetWindowTextLengthW GetWindowTextW InflateRect InvalidateRect IsChild IsDialogMessageW
  IsWindowEnabled IsWindowVisible LoadCursorW LoadIconW MessageBoxW MoveWindow OpenClipboard
  PostMessageW PostQuitMessage RegisterClassExW ReleaseDC SendMessageW SetActiveWindow SetClipboardData
  SetCursor SetFocus SetForegroundWindow SetWindowLongPtrW SetWindowPos SetWindowTextW ShowWindow
  SystemParametersInfoW TranslateMessage)
set(VORKANE_DELAY_gdi32
  CreateFontIndirectW CreateFontW DeleteObject GetDeviceCaps GetStockObject GetTextExtentPoint32W
  GetTextMetricsW SelectObject SetStretchBltMode StretchDIBits)
set(VORKANE_DELAY_comctl32 InitCommonControlsEx)
set(VORKANE_DELAY_ole32 CoTaskMemFree)
set(VORKANE_DELAY_shell32 CommandLineToArgvW SHCreateDirectoryExW SHGetKnownFolderPath ShellExecuteExW)
# Only the version details read it, and it loads the window system itself under Wine.
set(VORKANE_DELAY_version GetFileVersionInfoSizeW GetFileVersionInfoW VerQueryValueW)

find_program(VORKANE_DLLTOOL NAMES ${VORKANE_MINGW_PREFIX}-dlltool dlltool REQUIRED)
find_library(VORKANE_DELAYIMP delayimp REQUIRED)
foreach(name user32 gdi32 comctl32 ole32 shell32 version)
  set(folder "${CMAKE_BINARY_DIR}/delay")
  set(def "${folder}/${name}.def")
  set(lib "${folder}/lib${name}_delay.a")
  list(JOIN VORKANE_DELAY_${name} "\n" exports)
  file(MAKE_DIRECTORY "${folder}")
  file(CONFIGURE OUTPUT "${def}" CONTENT "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
  add_custom_command(OUTPUT "${lib}"
    COMMAND "${VORKANE_DLLTOOL}" --input-def "${def}" --output-delaylib "${lib}"
    DEPENDS "${def}" VERBATIM)
  add_custom_target(vorkane_delay_${name}_lib DEPENDS "${lib}")
  add_library(vorkane_delay_${name} INTERFACE)
  add_dependencies(vorkane_delay_${name} vorkane_delay_${name}_lib)
  target_link_libraries(vorkane_delay_${name} INTERFACE "${lib}" "${VORKANE_DELAYIMP}")
  add_library(vorkane::delay_${name} ALIAS vorkane_delay_${name})
endforeach()

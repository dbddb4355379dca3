# The dependency rule, checked: for each layer, includes it must not compile (and, as the
# control, one it may use). See vorkane_forbid_include in cmake/layers.cmake.

# Inside platform/: the window model knows neither the seam nor the profile engine (the
# session binds them), the string type and the other base parts know no other platform
# library, and the seam and the engine know no window.
vorkane_forbid_include(vorkane_platform_window
  platform/system.h platform/ini/engine.h platform/session/session.h platform/version.h)
vorkane_allow_include(vorkane_platform_window platform/framework/wnd.h platform/cstring.h)
vorkane_forbid_include(vorkane_platform_base
  platform/framework/resources.h platform/system.h platform/ini/engine.h)
vorkane_allow_include(vorkane_platform_base platform/cstring.h)
vorkane_forbid_include(vorkane_platform_ini platform/system.h platform/framework/wnd.h)
vorkane_allow_include(vorkane_platform_ini platform/ini/engine.h)
vorkane_forbid_include(vorkane_platform_system platform/framework/wnd.h platform/session/session.h)
vorkane_allow_include(vorkane_platform_system platform/system.h platform/version.h)
vorkane_allow_include(vorkane_platform_session platform/system.h platform/framework/wnd.h
  platform/ini/engine.h)

# The layers above.
vorkane_forbid_include(vorkane_model platform/system.h platform/framework/wnd.h res/dialogs.h)
vorkane_allow_include(vorkane_model model/compare.h platform/records.h)
vorkane_forbid_include(vorkane_res pages/shared.h hosts/sim/sim_machine.h)
vorkane_forbid_include(vorkane_profile pages/shared.h hosts/sim/sim_machine.h)
vorkane_forbid_include(vorkane_pages hosts/sim/sim_machine.h app/display_sheet.h ui/script/script_driver.h
  platform/session/session.h)
vorkane_allow_include(vorkane_pages pages/shared.h model/compare.h profile/snapshot.h res/dialogs.h
  platform/system.h platform/framework/wnd.h)
vorkane_forbid_include(vorkane_app hosts/sim/sim_machine.h ui/script/script_driver.h)
vorkane_allow_include(vorkane_app platform/session/session.h pages/shared.h)
vorkane_forbid_include(vorkane_host_sim platform/framework/wnd.h platform/cstring.h pages/shared.h)
vorkane_allow_include(vorkane_host_sim hosts/sim/sim_machine.h platform/system.h platform/ini/engine.h)
vorkane_forbid_include(vorkane_ui_script platform/system.h platform/ini/engine.h platform/session/session.h
  hosts/sim/sim_machine.h pages/shared.h res/dialogs.h)
vorkane_allow_include(vorkane_ui_script ui/script/script_driver.h platform/framework/wnd.h)
vorkane_forbid_include(vorkane_ui_cli platform/system.h platform/ini/atomic_file.h hosts/sim/sim_machine.h)
vorkane_allow_include(vorkane_ui_cli platform/ini/engine.h platform/framework/wnd.h)
vorkane_forbid_include(vorkane_tui platform/system.h pages/shared.h)

/*
 * Forwards a session's settings to global setters. The constructor clears what an earlier user may
 * have left, except the host and the resources, which only the destructor resets.
 */
#include "platform/session/session.h"

#include "platform/call_log.h"
#include "platform/frontend_hooks.h"

namespace vk::fw {
namespace {

void Clear() {
  SetFrontEnd(nullptr);
  SetFrontEndHooks({});
  SetCallLog(nullptr);
  SetListCapacityProvider(nullptr);
  SetScreenOverride(0, 0);
  ResetWaitCursor();
}

}  // namespace

RunSession::RunSession() { Clear(); }

RunSession::~RunSession() {
  // The application goes first, while the host is still set; an owned host is freed only once
  // System() no longer refers to it.
  app_.reset();
  Clear();
  SetResources({});
  vk::SetSystem(nullptr);
  ownedHost_.reset();
}

void RunSession::SetHost(SystemServices& host) {
  vk::SetSystem(&host);
  // Null for a host that is no CallLog, which replaces an earlier host's log.
  SetCallLog(dynamic_cast<CallLog*>(&host));
}
void RunSession::SetFrontEnd(FrontEnd& frontEnd) { vk::fw::SetFrontEnd(&frontEnd); }
void RunSession::SetFrontEndHooks(FrontEndHooks hooks) { vk::SetFrontEndHooks(std::move(hooks)); }
void RunSession::SetResources(const Resources& resources) { vk::fw::SetResources(resources); }
void RunSession::SetListCapacities(ListCapacityFn capacities) { SetListCapacityProvider(std::move(capacities)); }
void RunSession::SetScreen(int width, int height) { SetScreenOverride(width, height); }

}  // namespace vk::fw

/*
 * Puts WebKit's navigation questions to decide_navigation and turns the verdict into a signal
 * result: FALSE leaves the decision to WebKit, TRUE says it was settled here, by ignoring it.
 */
#include "gtk/navigation_lock.hpp"

#include "core/navigation.hpp"

namespace tidra::gtk {
namespace {

struct NavigationLock {
  std::string app_origin;
};

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  const auto& lock = *static_cast<const NavigationLock*>(data);
  NavigationKind kind = NavigationKind::Load;
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      break;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      kind = NavigationKind::NewWindow;
      break;
    default:
      return FALSE;  // responses of loads that were allowed: WebKit's default
  }
  // Only the two navigation types get this far; a response decision is another class, for which
  // this cast would be invalid.
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A null address is judged as an empty one, and any verdict but Allow is refused.
  if (decide_navigation(kind, uri ? uri : "", lock.app_origin) == NavigationVerdict::Allow) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The page never gets a second view, whatever asked for it.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void lock_navigation(WebKitWebView* view, std::string app_origin) {
  // The signal closure owns the lock: its destroy notify frees it once the handler is gone, so the
  // callback's data stays valid throughout.
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), new NavigationLock{std::move(app_origin)},
      [](gpointer data, GClosure*) { delete static_cast<NavigationLock*>(data); }, G_CONNECT_DEFAULT);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace tidra::gtk

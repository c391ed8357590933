#include "gtk/command_channel.hpp"

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "contract/shell_page.hpp"
#include "core/command_channel.hpp"
#include "core/drag_press.hpp"
#include "core/navigation.hpp"
#include "core/serve.hpp"
#include "core/startup_scripts.hpp"
#include "gtk/gobject_handles.hpp"
#include "gtk/window_commands.hpp"

namespace tidra::gtk {
namespace {

using contract::commands::kStartDragging;
using contract::commands::kToggleMaximize;

// Requests dropped for a wrong key stay unanswered, so their replies are held
// (a reply released unanswered may be settled by WebKit itself). Bounded so a
// misbehaving page cannot grow this without limit; cleared on every new page.
constexpr std::size_t kMaxHeldReplies = 256;

using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, Releaser<webkit_script_message_reply_unref>>;

template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The latest primary-button press on the web view: what a window drag starts from.
struct PrimaryPress {
  guint button = 0;
  gint root_x = 0;
  gint root_y = 0;
  guint32 time = 0;
};

class CommandChannel {
 public:
  CommandChannel(WebKitUserContentManager* manager, WebKitWebView* web_view, GtkWindow* window,
                 const AppContext& context, std::string invoke_key, std::string app_origin, CommandResponder responder)
      : manager_(retain(manager)),
        window_(window),
        context_(context),
        invoke_key_(std::move(invoke_key)),
        app_origin_(std::move(app_origin)),
        responder_(std::move(responder)),
        // The shell has one window, the first of the window list; its web view
        // carries the same label.
        label_(context.settings.app.windows.empty() ? "main" : context.settings.app.windows.front().label) {
    const std::string handler(contract::message_handlers::kCommands);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(), nullptr);
    const std::string signal = "script-message-with-reply-received::" + handler;
    message_signal_ = SignalConnection(
        manager, g_signal_connect(manager, signal.c_str(), G_CALLBACK(&CommandChannel::on_message), this));
    // These die with the web view, which owns this channel.
    g_signal_connect(web_view, "button-press-event", G_CALLBACK(&CommandChannel::on_button_press), this);
    g_signal_connect(web_view, "button-release-event", G_CALLBACK(&CommandChannel::on_button_release), this);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(&CommandChannel::on_load_changed), this);
  }

  ~CommandChannel() {
    message_signal_.disconnect();
    webkit_user_content_manager_unregister_script_message_handler(
        manager_.get(), std::string(contract::message_handlers::kCommands).c_str());
  }

  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) {
    static_cast<CommandChannel*>(self)->receive(value, reply);
    return TRUE;
  }

  // Each primary press is one mousedown for the page (WebKit makes none of
  // GDK's extra double-click events), so the count matches the page's.
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
      auto& channel = *static_cast<CommandChannel*>(self);
      channel.last_press_ =
          PrimaryPress{event->button, static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time};
      channel.drag_presses_.primary_pressed();
    }
    return FALSE;  // the page gets the press as usual
  }

  // The press is over: a drag requested for it from now on moves nothing.
  static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->button == GDK_BUTTON_PRIMARY) static_cast<CommandChannel*>(self)->drag_presses_.primary_released();
    return FALSE;
  }

  // Messages are judged by the document the view has committed to; while a
  // load is pending there is none.
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self) {
    auto& channel = *static_cast<CommandChannel*>(self);
    switch (load_event) {
      case WEBKIT_LOAD_STARTED:
        channel.held_replies_.clear();
        channel.load_state_.load_started();
        break;
      case WEBKIT_LOAD_COMMITTED: {
        const char* uri = webkit_web_view_get_uri(view);
        channel.load_state_.load_committed(uri ? uri : "");
        channel.drag_presses_.document_committed();
        break;
      }
      case WEBKIT_LOAD_FINISHED:
        channel.load_state_.load_finished();
        break;
      default:
        break;
    }
  }

  void receive(JSCValue* value, WebKitScriptMessageReply* reply) {
    std::string message;
    if (jsc_value_is_string(value)) {
      GCharPtr text(jsc_value_to_string(value));
      if (text) message = text.get();
    }
    ChannelVerdict verdict = check_command_message(message, {.launch_key = invoke_key_,
                                                             .page_url = load_state_.committed_address(),
                                                             .page_origin = app_origin_,
                                                             .window_label = label_,
                                                             .webview_label = label_,
                                                             .rules = context_.access_rules});
    std::visit(Overloaded{
                   [&](const DropMessage& drop) {
                     std::fprintf(stderr, "%s\n", drop.diagnostic.c_str());
                     hold_unanswered(reply);
                   },
                   [&](const AnswerMessage& answer) { send(value, reply, answer.reply); },
                   [&](const RunCommand& run) {
                     if (!answer_later(value, reply, run.request)) send(value, reply, this->run(run.request));
                   },
               },
               verdict);
  }

  std::string run(const CommandRequest& request) {
    if (request.command == kStartDragging || request.command == kToggleMaximize) {
      if (!window_) return error_reply("the window is closed");
      if (request.command == kStartDragging) {
        start_dragging(drag_press_of(request.arguments_json));
      } else {
        toggle_maximized(window_);
      }
      return success_reply("null");
    }
    // Granted to the page but not needed by it, so not provided by this shell.
    return error_reply("Command " + request.command + " not implemented");
  }

  // Hands the press that led here to the window manager, which then moves the
  // window with the pointer until the button is released. Only the request's
  // own press, still held, counts: after a quick click there is nothing to
  // drag (a move started then would make the window manager take the next
  // click as the end of the move), and a newer press may be on a button. A
  // release this view has seen ends the press; one still on its way is caught
  // by asking the display server for the button state.
  void start_dragging(std::optional<std::uint64_t> press_number) {
    if (!last_press_ || !drag_presses_.may_move(press_number)) return;
    const PrimaryPress press = *last_press_;
    last_press_.reset();
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (!surface) return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    auto state = static_cast<GdkModifierType>(0);
    gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &state);
    if (!(state & GDK_BUTTON1_MASK)) return;
    gtk_window_begin_move_drag(window_, static_cast<gint>(press.button), press.root_x, press.root_y, press.time);
  }

  // Hands the request to the responder with the reply kept until it answers.
  bool answer_later(JSCValue* message, WebKitScriptMessageReply* reply, const CommandRequest& request) {
    if (!responder_) return false;
    struct Held {
      ReplyPtr reply;
      GObjectPtr<JSCValue> message;
    };
    auto held = std::make_shared<Held>(Held{ReplyPtr(webkit_script_message_reply_ref(reply)), retain(message)});
    return responder_(request, [held](const std::string& text) {
      if (held->reply) send(held->message.get(), held->reply.get(), text);
      held->reply.reset();  // one answer only
    });
  }

  static void send(JSCValue* message, WebKitScriptMessageReply* reply, const std::string& text) {
    GObjectPtr<JSCValue> value = adopt(jsc_value_new_string(jsc_value_get_context(message), text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }

  void hold_unanswered(WebKitScriptMessageReply* reply) {
    if (held_replies_.size() >= kMaxHeldReplies) held_replies_.pop_front();
    held_replies_.emplace_back(webkit_script_message_reply_ref(reply));
  }

  GObjectPtr<WebKitUserContentManager> manager_;
  WeakRef<GtkWindow> window_;
  const AppContext& context_;
  std::string invoke_key_;
  std::string app_origin_;
  CommandResponder responder_;
  std::string label_;
  PageLoadState load_state_;
  std::optional<PrimaryPress> last_press_;
  DragPresses drag_presses_;
  std::deque<ReplyPtr> held_replies_;
  SignalConnection message_signal_;
};

}  // namespace

void install_command_channel(WebKitUserContentManager* manager, WebKitWebView* web_view, GtkWindow* window,
                             const AppContext& context, std::string invoke_key, std::string app_origin,
                             CommandResponder responder) {
  auto* channel = new CommandChannel(manager, web_view, window, context, std::move(invoke_key), std::move(app_origin),
                                     std::move(responder));
  g_object_set_data_full(G_OBJECT(web_view), "tidra-command-channel", channel,
                         [](gpointer data) { delete static_cast<CommandChannel*>(data); });
}

}  // namespace tidra::gtk

/*
 * Reconciles the page's list with the server's by comparing both with the last agreed version, the
 * base. observe_local gives the page's entries sort values and records in the state when each
 * field last changed, so it has to run before merge, which uses those times to settle conflicts.
 * merge leaves its input alone and returns a plan: uploads and removals for the server, a patch
 * for the page, and the base for the next pass. needs_confirmation then looks at the size of the
 * planned deletions.
 */
#include "core/sync/merge.hpp"

#include <algorithm>
#include <charconv>

#include "core/sync/local_order.hpp"
#include "core/sync/todo_writer.hpp"

namespace tidra::sync {
namespace {

std::string percent_encode_segment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned, so that bytes from 0x80 up give valid indices into kHex. A space becomes %20, and
    // a '/' becomes %2F and cannot split the segment.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

// Leaves out the id and the creation time; two items equal here need neither an upload nor a
// patch.
bool same_fields(const SyncItem& a, const SyncItem& b) {
  return a.text == b.text && a.completed == b.completed && a.sort == b.sort && a.parent == b.parent;
}

// The fields of `local` and `remote` against `base`: a field changed on one
// side takes that side; on both, the later change.
SyncItem merge_fields(const SyncItem& base, const SyncItem& local, const SeenLocal* seen, const RemoteTodo& remote) {
  const SyncItem& r = remote.item;
  const std::int64_t remote_at = remote.fields.changed_ms.value_or(0);
  auto pick = [&](auto SyncItem::*field, std::int64_t local_at) {
    const bool local_changed = local.*field != base.*field;
    const bool remote_changed = r.*field != base.*field;
    // On equal times the server's value wins. With base "milk", a local "oat milk" at 2000 beats a
    // remote "milk 2l" at 1500, but loses to one at 2000. A remote without a change time counts as
    // 0.
    if (local_changed && (!remote_changed || local_at > remote_at)) return local.*field;
    return r.*field;
  };
  // Starting from the remote item means that its parent and creation time are taken over without a
  // comparison.
  SyncItem out = r;
  out.text = pick(&SyncItem::text, seen ? seen->text_at : 0);
  out.completed = pick(&SyncItem::completed, seen ? seen->completed_at : 0);
  out.sort = pick(&SyncItem::sort, seen ? seen->sort_at : 0);
  return out;
}

TodoEdit edit_towards(const SyncItem& merged, const RemoteTodo& remote) {
  // Sets just the fields where the server differs, so an empty edit means there is nothing to
  // upload.
  TodoEdit edit;
  if (merged.text != remote.item.text) edit.text = merged.text;
  if (merged.completed != remote.item.completed) edit.completed = merged.completed;
  if (merged.sort != remote.item.sort) edit.sort_order = merged.sort;
  return edit;
}

PatchUpsert whole_upsert(const SyncItem& item) { return {item.id, item.parent, item.text, item.completed}; }

}  // namespace

std::map<std::string, SyncItem> observe_local(SyncState& state, const std::vector<LocalEntry>& local,
                                              std::int64_t last_clear_ms, std::int64_t now_ms) {
  // Sibling groups in the page's order, with their agreed versions.
  std::map<std::string, std::vector<const LocalEntry*>> groups;  // "" = tasks
  for (const LocalEntry& e : local) groups[e.parent].push_back(&e);
  std::map<std::string, SyncItem> items;
  for (const auto& [parent, members] : groups) {
    std::vector<const SyncItem*> agreed;
    for (const LocalEntry* e : members) {
      // The agreed version counts only if the item is still in the same group. Sort values order
      // siblings, so an item moved under another parent is treated as new there and gets a fresh
      // value.
      const auto b = state.base.find(e->id);
      agreed.push_back(b != state.base.end() && b->second.item.parent.value_or("") == parent ? &b->second.item
                                                                                             : nullptr);
    }
    const std::vector<double> sorts = sort_values_in_order(agreed);
    for (std::size_t i = 0; i < members.size(); ++i) {
      const LocalEntry& e = *members[i];
      SyncItem item{e.id,        e.text,
                    e.completed, parent.empty() ? std::nullopt : std::optional(parent),
                    sorts[i],    agreed[i] ? agreed[i]->created_ms : 0};
      items.emplace(e.id, std::move(item));
    }
  }

  const bool cleared_since = last_clear_ms > state.last_clear_ms;
  std::map<std::string, SeenLocal> seen;
  for (const auto& [id, item] : items) {
    const auto old = state.seen.find(id);
    // Each field starts as changed now and falls back to its earlier time if its value is the same
    // as last seen. An item seen for the first time keeps now for all three.
    SeenLocal s{item, now_ms, now_ms, now_ms};
    if (old != state.seen.end()) {
      const SeenLocal& o = old->second;
      if (o.item.text == item.text) s.text_at = o.text_at;
      if (o.item.completed == item.completed) s.completed_at = o.completed_at;
      if (o.item.sort == item.sort) s.sort_at = o.sort_at;
    }
    seen.emplace(id, std::move(s));
  }
  for (const auto& [id, old] : state.seen) {
    if (items.contains(id)) continue;
    // A completed task (and its subtasks) gone with a daily clear stays on the server.
    const bool task_completed =
        old.item.parent ? (state.seen.contains(*old.item.parent) && state.seen.at(*old.item.parent).item.completed &&
                           !items.contains(*old.item.parent))
                        : old.item.completed;
    // The flag needs a clear newer than the last one recorded. Without it, merge takes the missing
    // item for a deletion by the user and may plan to remove it from the server.
    const auto b = state.base.find(id);
    if (cleared_since && task_completed && b != state.base.end()) b->second.cleared = true;
  }
  // Replaced only after the loop above has compared the old entries with the new items.
  state.seen = std::move(seen);
  state.last_clear_ms = std::max(state.last_clear_ms, last_clear_ms);
  return items;
}

std::string next_free_id(const std::set<std::string>& taken, std::int64_t now_ms) {
  std::int64_t candidate = now_ms;
  // Ids that are not entirely digits are passed over. With now at 1000 and "999", "1005" and "x7"
  // taken, the result is "1006".
  for (const std::string& id : taken) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (ec == std::errc{} && end == id.data() + id.size() && value >= candidate) candidate = value + 1;
  }
  while (taken.contains(std::to_string(candidate))) ++candidate;
  return std::to_string(candidate);
}

MergeOutcome merge(const MergeInput& input) {
  const SyncState& state = input.state;
  MergeOutcome out;
  // Totals for needs_confirmation; objects that could not be parsed count as well.
  out.server_objects = input.remote.todos.size() + input.remote.unparsable.size();
  out.local_items = input.local.size();

  // Id clashes: an incoming object holds an id that a different local item
  // (one never agreed with the server) has. The incoming one keeps it.
  std::map<std::string, SyncItem> local = input.local;
  // Filled from all three sources before the first rename, so a fresh id cannot hit an item
  // handled later.
  std::set<std::string> taken;
  for (const auto& [id, item] : local) taken.insert(id);
  for (const auto& [id, todo] : input.remote.todos) taken.insert(id);
  for (const auto& [id, entry] : state.base) taken.insert(id);
  for (const auto& [id, todo] : input.remote.todos) {
    const auto l = local.find(id);
    if (l == local.end() || state.base.contains(id)) continue;
    if (l->second.text == todo.item.text && l->second.parent == todo.item.parent) continue;  // the same item
    const std::string fresh = input.new_id ? input.new_id(taken) : next_free_id(taken, input.now_ms);
    taken.insert(fresh);
    SyncItem renamed = l->second;
    renamed.id = fresh;
    local.erase(l);
    // Subtasks follow their task to its new id. If "5" is "bread" here and "milk" on the server,
    // "bread" gets a fresh id and is uploaded below as new, while "5" arrives on the page as a new
    // item.
    for (auto& [other_id, other] : local)
      if (other.parent == id) other.parent = fresh;
    local.emplace(fresh, std::move(renamed));
    out.patch.renames.push_back({id, fresh});
  }

  // The union of ids, so that an item missing on one or two sides is still looked at, once. An id
  // that gets no next_base entry in this loop is forgotten by the next pass.
  std::set<std::string> ids;
  for (const auto& [id, e] : state.base) ids.insert(id);
  for (const auto& [id, item] : local) ids.insert(id);
  for (const auto& [id, todo] : input.remote.todos) ids.insert(id);

  std::map<std::string, std::size_t> removal_of;  // id -> index in out.removals
  std::vector<SyncItem> restored;                 // items brought back against a local delete
  for (const std::string& id : ids) {
    const auto bi = state.base.find(id);
    const BaseEntry* b = bi != state.base.end() ? &bi->second : nullptr;
    const auto li = local.find(id);
    const SyncItem* l = li != local.end() ? &li->second : nullptr;
    const auto ri = input.remote.todos.find(id);
    const RemoteTodo* r = ri != input.remote.todos.end() ? &ri->second : nullptr;
    const auto si = state.seen.find(id);
    const SeenLocal* seen = si != state.seen.end() ? &si->second : nullptr;

    if (b && b->cleared && !l) {
      // Gone from the server too, so the entry is dropped.
      if (!r) continue;
      // Swept here: it stays away unless another client opened it again.
      if (!same_fields(r->item, b->item) && !r->item.completed) {
        out.patch.upserts.push_back(whole_upsert(r->item));
        out.next_base[id] = {r->item, r->object.href, r->object.etag, r->object.raw, false};
      } else {
        out.next_base[id] = {r->item, r->object.href, r->object.etag, r->object.raw, true};
      }
      continue;
    }

    const auto rejected = state.rejected.find(id);
    const auto refused_before = [&](const SyncItem& item) {
      // Compares with the exact version refused earlier; any later edit makes the item differ, and
      // it is tried again.
      return rejected != state.rejected.end() && same_fields(rejected->second, item);
    };
    if (!b && l && !r) {  // new here
      if (refused_before(*l)) continue;
      // The id is appended directly, so collection_url has to end with '/'.
      const std::string href = input.collection_url + percent_encode_segment(id) + ".ics";
      const std::string body = new_todo_object({id, l->text, l->completed, l->parent, l->sort}, input.now_ms);
      out.uploads.push_back({id, href, body, std::nullopt});
      SyncItem agreed = *l;
      // Cut to whole seconds, the precision of an iCalendar time: 5678 ms becomes 5000.
      agreed.created_ms = input.now_ms / 1000 * 1000;
      // The etag stays empty because the upload is only planned here and the server has not
      // answered yet.
      out.next_base[id] = {agreed, href, "", body, false};
      continue;
    }
    if (!b && !l && r) {  // new on the server
      // An item completed before the last clear is not brought onto the page, but is recorded as
      // cleared. Without a completion time the last change is used instead.
      const bool swept = r->item.completed && state.last_clear_ms > 0 &&
                         r->fields.completed_ms.value_or(r->fields.changed_ms.value_or(0)) < state.last_clear_ms;
      if (!swept) out.patch.upserts.push_back(whole_upsert(r->item));
      out.next_base[id] = {r->item, r->object.href, r->object.etag, r->object.raw, swept};
      continue;
    }
    if (!l && !r) continue;  // gone on both sides

    if (l && r) {  // on both sides (no base: the same item seen twice)
      // Without a base the remote item stands in for it, so a field that differs counts as changed
      // here and the local value wins.
      const SyncItem merged = merge_fields(b ? b->item : r->item, *l, seen, *r);
      const TodoEdit edit = edit_towards(merged, *r);
      BaseEntry next{merged, r->object.href, r->object.etag, r->object.raw, false};
      if (!edit.empty() && refused_before(merged)) {
        // Keeping the old base leaves the local change visible as a difference in the next pass
        // instead of marking it as agreed.
        if (b) next = *b;  // the server refused exactly this: not sent again
      } else if (!edit.empty() && !r->object.etag.empty()) {
        // The edit is applied to the server's own text, and the upload carries the etag of the
        // version it was built on. The stored etag is cleared because it belongs to the text being
        // replaced.
        if (auto body = patch_todo(r->object.raw, edit, input.now_ms)) {
          out.uploads.push_back({id, r->object.href, *body, r->object.etag});
          next.raw = *body;
          next.etag.clear();
        }
      }
      if (!same_fields(merged, *l)) {
        PatchUpsert u{id, merged.parent, std::nullopt, std::nullopt};
        if (merged.text != l->text) u.text = merged.text;
        if (merged.completed != l->completed) u.completed = merged.completed;
        // A difference in sort alone makes no upsert; the order lists at the end carry it.
        if (u.text || u.completed || merged.parent != l->parent) out.patch.upserts.push_back(std::move(u));
      }
      out.next_base[id] = std::move(next);
      continue;
    }

    if (!l) {                                // deleted here, still on the server
      if (!same_fields(r->item, b->item)) {  // an edit beats a delete
        // Held back until the loop is done, because the item's task may be planned for removal and
        // has to return first.
        restored.push_back(r->item);
        out.next_base[id] = {r->item, r->object.href, r->object.etag, r->object.raw, false};
      } else {
        removal_of[id] = out.removals.size();
        out.removals.push_back({id, r->object.href, r->object.etag});
      }
      continue;
    }

    // Deleted on the server, still here: kept when edited here (uploaded again
    // from the agreed text, so other clients' properties survive), else gone.
    if (!same_fields(*l, b->item)) {
      // A base entry exists here, since an item without one and missing on the server was handled
      // as new above. All three fields are set because the agreed text may hold older values.
      TodoEdit edit{l->text, l->completed, l->sort};
      const auto body = patch_todo(b->raw, edit, input.now_ms);
      const std::string text =
          body ? *body : new_todo_object({id, l->text, l->completed, l->parent, l->sort}, input.now_ms);
      // Goes to the old address without an etag, as the server no longer has a version to match.
      out.uploads.push_back({id, b->href, text, std::nullopt});
      out.next_base[id] = {*l, b->href, "", text, false};
    } else {
      out.patch.deletes.push_back(id);
      ++out.local_deletions;
    }
  }

  // A child brought back brings its task back with it.
  for (const SyncItem& item : restored) {
    if (item.parent && removal_of.contains(*item.parent)) {
      const std::string parent = *item.parent;
      const auto r = input.remote.todos.find(parent);
      // The next_base test keeps a task with several restored subtasks from being added twice.
      if (r != input.remote.todos.end() && !out.next_base.contains(parent)) {
        out.patch.upserts.push_back(whole_upsert(r->second.item));
        out.next_base[parent] = {r->second.item, r->second.object.href, r->second.object.etag, r->second.object.raw,
                                 false};
      }
    }
  }
  // After the tasks, so that a parent's upsert stands before those of its subtasks.
  for (const SyncItem& item : restored) out.patch.upserts.push_back(whole_upsert(item));
  // A task brought back above now has a next_base entry, which cancels its planned removal.
  std::erase_if(out.removals, [&](const Removal& r) { return out.next_base.contains(r.id); });

  // The merged order of each group that the page shows differently.
  std::map<std::optional<std::string>, std::vector<const SyncItem*>> groups;
  // Cleared entries are not on the page and would make the orders differ for no reason.
  for (const auto& [id, entry] : out.next_base)
    if (!entry.cleared) groups[entry.item.parent].push_back(&entry.item);
  for (auto& [parent, members] : groups) {
    std::sort(members.begin(), members.end(),
              [](const SyncItem* a, const SyncItem* b) { return sorts_before(*a, *b); });
    std::vector<std::string> merged_ids;
    std::vector<std::string> local_ids;
    merged_ids.reserve(members.size());
    for (const SyncItem* m : members) merged_ids.push_back(m->id);
    std::vector<const SyncItem*> here;
    // Uses the local list after renames, limited to items that survive the merge. With a, b here
    // and a, c, b merged, the lists differ and the full order a, c, b is sent.
    for (const auto& [id, item] : local)
      if (item.parent == parent && out.next_base.contains(id)) here.push_back(&item);
    std::sort(here.begin(), here.end(), [](const SyncItem* a, const SyncItem* b) { return a->sort < b->sort; });
    local_ids.reserve(here.size());
    for (const SyncItem* h : here) local_ids.push_back(h->id);
    if (merged_ids != local_ids) out.patch.orders.push_back({parent, merged_ids});
  }
  return out;
}

bool needs_confirmation(const MergeOutcome& outcome) {
  // Asks when more than half of either side would go: of 10 objects, 5 removals pass and 6 need
  // confirmation. Doubling avoids a division, so an empty side needs no special case.
  return 2 * outcome.removals.size() > outcome.server_objects || 2 * outcome.local_deletions > outcome.local_items;
}

}  // namespace tidra::sync

/*
 * Reads a batch of server objects into to-dos keyed by UID, then links them. The first pass fills
 * the map and sets aside the objects it can't use, the second gathers direct parents, and the
 * third climbs those links to the topmost ancestor. Linking waits for the full map because a child
 * may come before its parent.
 */
#include "core/sync/remote_list.hpp"

#include <set>

namespace tidra::sync {

RemoteList build_remote_list(const std::vector<RemoteObject>& objects) {
  RemoteList list;
  for (const RemoteObject& object : objects) {
    auto fields = read_todo(object.raw);
    if (!fields) {
      if (fields.error().kind == ReadFailure::Unparsable) list.unparsable.push_back(object.href);
      continue;
    }
    // Copied, since `fields` is moved from below while the key is still needed.
    const std::string uid = fields->uid;
    if (list.todos.contains(uid)) {
      list.duplicates.push_back(object.href);
      continue;
    }
    RemoteTodo todo{object, std::move(*fields), {}};
    todo.item.id = uid;
    todo.item.text = todo.fields.summary;
    todo.item.completed = todo.fields.completed;
    todo.item.sort = effective_sort_order(todo.fields);
    todo.item.created_ms = todo.fields.created_ms.value_or(0);
    list.todos.emplace(uid, std::move(todo));
  }

  // Direct parents, from both directions; a PARENT link named by the child wins.
  std::map<std::string, std::string> parent_of;
  for (const auto& [uid, todo] : list.todos)
    if (todo.fields.parent_uid && *todo.fields.parent_uid != uid && list.todos.contains(*todo.fields.parent_uid))
      parent_of[uid] = *todo.fields.parent_uid;
  for (const auto& [uid, todo] : list.todos)
    for (const std::string& child : todo.fields.child_uids)
      if (child != uid && list.todos.contains(child) && !parent_of.contains(child)) parent_of[child] = uid;

  for (auto& [uid, todo] : list.todos) {
    // With C under B and B under A, C climbs to B, then A, and gets A as parent. A UID met twice
    // ends a climb that would otherwise never stop.
    std::set<std::string> seen{uid};
    std::string top = uid;
    bool cycle = false;
    for (auto it = parent_of.find(top); it != parent_of.end(); it = parent_of.find(top)) {
      if (!seen.insert(it->second).second) {
        cycle = true;
        break;
      }
      top = it->second;
    }
    if (!cycle && top != uid) todo.item.parent = top;
  }
  return list;
}

}  // namespace tidra::sync

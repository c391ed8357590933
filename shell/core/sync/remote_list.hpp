// The server's objects of one collection as the list Tidra shows. Links are
// made only once the whole batch is read, whatever the order of its objects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/sync/sync_item.hpp"
#include "core/sync/todo_reader.hpp"

namespace tidra::sync {

struct RemoteObject {
  std::string href;
  std::string etag;
  std::string raw;  // the iCalendar text exactly as the server sent it
};

struct RemoteTodo {
  RemoteObject object;
  TodoFields fields;
  SyncItem item;  // parent: the top-level ancestor; sort: its own or the CREATED fallback
};

struct RemoteList {
  std::map<std::string, RemoteTodo> todos;  // by UID
  std::vector<std::string> unparsable;      // hrefs skipped; they stay untouched on the server
  std::vector<std::string> duplicates;      // hrefs whose UID another object already holds
};

// RELATED-TO without RELTYPE is a PARENT link; RELTYPE=CHILD on a parent is
// the same link seen from the other side. A child of a child shows under its
// top-level ancestor; a to-do whose parent is missing (or that sits in a
// cycle of links) shows as a task. Objects without a VTODO are left out.
RemoteList build_remote_list(const std::vector<RemoteObject>& objects);

}  // namespace tidra::sync

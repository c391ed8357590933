#include "core/sync/cycle.hpp"

#include <algorithm>
#include <utility>

#include "core/sync/webdav_xml.hpp"

namespace tidra::sync {
namespace {

constexpr std::size_t kFetchBatch = 100;
constexpr std::string_view kCalendarType = "text/calendar; charset=utf-8";
constexpr std::string_view kXmlType = "application/xml; charset=utf-8";

// "https://host:1/a/b/" -> "https://host:1"; a path has no origin.
std::string origin_of(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const auto slash = url.find('/', scheme + 3);
  return slash == std::string::npos ? url : url.substr(0, slash);
}

// Hrefs compare as paths: servers answer with paths, we may hold full URLs.
std::string path_of(const std::string& href) {
  const std::string origin = origin_of(href);
  std::string path = href.substr(origin.size());
  return path.empty() ? "/" : path;
}

bool server_unreachable(int status) { return status == 0 || (status >= 500 && status != 507); }

}  // namespace

std::int64_t retry_delay_ms(int failures) {
  if (failures <= 0) return 0;
  std::int64_t delay = 15000;
  for (int i = 1; i < failures && delay < 900000; ++i) delay *= 2;
  return std::min<std::int64_t>(delay, 900000);
}

Cycle::Cycle(CycleInput input) : input_(std::move(input)) {
  if (!input_.collection_url.ends_with('/')) input_.collection_url.push_back('/');
  collection_path_ = path_of(input_.collection_url);
  result_.state = std::move(input_.state);  // not read again: the result carries it on
  if (result_.state.collection != input_.collection_url) {
    result_.state = SyncState{};  // another collection: nothing agreed with it yet
    result_.state.collection = input_.collection_url;
  }
  // The list as last agreed, to the byte, is the same list: reading it (and
  // comparing it with the base) is left until the server has changed.
  const bool list_as_agreed = !result_.state.agreed_list.empty() && input_.stored_list == result_.state.agreed_list &&
                              input_.last_clear_ms <= result_.state.last_clear_ms;
  if (!list_as_agreed && !read_local()) return;
  start_listing();
}

bool Cycle::read_local() {
  local_read_ = true;
  result_.state.agreed_list.clear();  // set again only once the list is seen to agree
  const auto local = read_local_list(input_.stored_list);
  if (!local) {
    result_.list_unreadable = true;
    finish(CycleEnd::Failed);
    return false;
  }
  local_items_ = observe_local(result_.state, *local, input_.last_clear_ms, input_.now_ms);
  return true;
}

void Cycle::know_agreed_objects() {
  if (std::exchange(objects_known_, true)) return;
  for (const auto& [id, entry] : result_.state.base) {
    std::string href = path_of(entry.href);
    objects_.try_emplace(href, RemoteObject{href, entry.etag, entry.raw});
  }
}

void Cycle::start_listing() {
  const auto& base = result_.state.base;
  const bool etags_known =
      std::all_of(base.begin(), base.end(), [](const auto& entry) { return !entry.second.etag.empty(); });
  phase_ = input_.sync_collection_offered && !result_.state.sync_token.empty() && etags_known ? Phase::SyncCollection
                                                                                              : Phase::FullListing;
}

std::string Cycle::absolute(const std::string& href) const {
  if (!origin_of(href).empty()) return href;
  if (href.starts_with('/')) return origin_of(input_.collection_url) + href;
  return input_.collection_url + href;
}

std::optional<HttpRequest> Cycle::next_request() const {
  switch (phase_) {
    case Phase::SyncCollection:
      return HttpRequest{"REPORT",
                         input_.collection_url,
                         {{"Depth", "1"}, {"Content-Type", std::string(kXmlType)}},
                         request_body::sync_collection(result_.state.sync_token)};
    case Phase::FullListing:
      return HttpRequest{"PROPFIND",
                         input_.collection_url,
                         {{"Depth", "1"}, {"Content-Type", std::string(kXmlType)}},
                         request_body::etags()};
    case Phase::Fetch:
      return HttpRequest{"REPORT",
                         input_.collection_url,
                         {{"Depth", "1"}, {"Content-Type", std::string(kXmlType)}},
                         request_body::multiget(fetch_batch_)};
    case Phase::Write: {
      const std::size_t i = *current_write_;
      if (i < outcome_.uploads.size()) {
        const Upload& u = outcome_.uploads[i];
        HttpRequest r{"PUT", absolute(u.href), {{"Content-Type", std::string(kCalendarType)}}, u.body};
        if (u.if_match)
          r.headers.emplace_back("If-Match", *u.if_match);
        else
          r.headers.emplace_back("If-None-Match", "*");
        return r;
      }
      const Removal& d = outcome_.removals[i - outcome_.uploads.size()];
      return HttpRequest{"DELETE", absolute(d.href), {{"If-Match", d.etag}}, {}};
    }
    case Phase::FetchWritten:
      return HttpRequest{"GET", absolute(written_href_), {}, {}};
    case Phase::Done:
      break;
  }
  return std::nullopt;
}

bool Cycle::failed_by_status(const HttpResponse& r) {
  if (r.status == 401) {
    finish(CycleEnd::SignInFailed);
    return true;
  }
  if (server_unreachable(r.status)) {
    finish(CycleEnd::Offline);
    return true;
  }
  return false;
}

void Cycle::take_response(const HttpResponse& response) {
  switch (phase_) {
    case Phase::SyncCollection:
      return read_sync_collection(response);
    case Phase::FullListing:
      return read_full_listing(response);
    case Phase::Fetch:
      return read_fetch(response);
    case Phase::Write:
      return read_write(response);
    case Phase::FetchWritten:
      return read_fetch_written(response);
    case Phase::Done:
      return;
  }
}

void Cycle::read_sync_collection(const HttpResponse& r) {
  // Only a sign-in failure or no answer at all ends the cycle here: an
  // unknown token is 403 on Radicale and 500 on Xandikos 0.2.
  if (r.status == 401 || r.status == 0) {
    failed_by_status(r);
    return;
  }
  const auto ms = r.status == 207 ? parse_multistatus(r.body) : std::unexpected(std::string("not a multistatus"));
  // Any error (an expired token: Radicale 403, Xandikos 412; a truncated
  // answer: 507) falls back to listing every ETag.
  const bool truncated = ms && std::any_of(ms->responses.begin(), ms->responses.end(),
                                           [](const DavResponse& d) { return d.status == 507; });
  if (!ms || truncated || !ms->sync_token) {
    phase_ = Phase::FullListing;
    return;
  }
  for (const DavResponse& d : ms->responses) {
    const std::string href = path_of(d.href);
    if (href == collection_path_) continue;
    know_agreed_objects();
    if (d.status == 404) {
      remote_changed_ = objects_.erase(href) > 0 || remote_changed_;
      continue;
    }
    const auto known = objects_.find(href);
    if (!d.etag || known == objects_.end() || known->second.etag != *d.etag) to_fetch_.insert(href);
    if (d.etag) listed_etags_[href] = *d.etag;
  }
  remote_changed_ = remote_changed_ || !to_fetch_.empty();
  pending_token_ = ms->sync_token;
  after_fetch();
}

void Cycle::read_full_listing(const HttpResponse& r) {
  if (failed_by_status(r)) return;
  // ETags change with every change to an object, so the same listing, to the
  // byte, as when it last named exactly the agreed objects names them still.
  const bool etags_only = !input_.sync_collection_offered;
  if (etags_only && r.status == 207 && !result_.state.agreed_listing.empty() &&
      r.body == result_.state.agreed_listing) {
    pending_token_.reset();
    return after_fetch();
  }
  result_.state.agreed_listing.clear();  // set again only once a listing is seen to agree
  const auto ms = r.status == 207 ? parse_multistatus(r.body) : std::unexpected(std::string("not a multistatus"));
  if (!ms) return finish(CycleEnd::Failed);
  know_agreed_objects();
  std::set<std::string> listed;
  for (const DavResponse& d : ms->responses) {
    const std::string href = path_of(d.href);
    if (href == collection_path_ || href + "/" == collection_path_) {
      pending_token_ = d.sync_token;
      continue;
    }
    if (href.ends_with('/')) continue;  // a sub-collection
    listed.insert(href);
    const auto known = objects_.find(href);
    if (!d.etag || known == objects_.end() || known->second.etag != *d.etag) to_fetch_.insert(href);
    if (d.etag) listed_etags_[href] = *d.etag;
  }
  const auto gone = std::erase_if(objects_, [&](const auto& entry) { return !listed.contains(entry.first); });
  remote_changed_ = gone > 0 || !to_fetch_.empty();
  if (etags_only) pending_token_.reset();
  if (etags_only && !remote_changed_) agreeing_listing_ = r.body;
  after_fetch();
}

void Cycle::after_fetch() {
  if (to_fetch_.empty()) return do_merge();
  fetch_batch_.clear();
  while (!to_fetch_.empty() && fetch_batch_.size() < kFetchBatch) {
    fetch_batch_.push_back(*to_fetch_.begin());
    to_fetch_.erase(to_fetch_.begin());
  }
  phase_ = Phase::Fetch;
}

void Cycle::read_fetch(const HttpResponse& r) {
  if (failed_by_status(r)) return;
  const auto ms = r.status == 207 ? parse_multistatus(r.body) : std::unexpected(std::string("not a multistatus"));
  if (!ms) return finish(CycleEnd::Failed);
  know_agreed_objects();
  for (const DavResponse& d : ms->responses) {
    const std::string href = path_of(d.href);
    if (d.status == 404) {
      objects_.erase(href);
      continue;
    }
    if (!d.calendar_data) continue;
    std::string etag = d.etag ? *d.etag : listed_etags_.contains(href) ? listed_etags_.at(href) : std::string();
    objects_[href] = {href, std::move(etag), *d.calendar_data};
  }
  after_fetch();
}

// Every item read here is the agreed version, and no agreed item is gone:
// nothing to send.
bool Cycle::local_agrees_with_base() const {
  const auto& base = result_.state.base;
  const auto live = std::count_if(base.begin(), base.end(), [](const auto& entry) { return !entry.second.cleared; });
  if (static_cast<std::size_t>(live) != local_items_.size()) return false;
  return std::all_of(local_items_.begin(), local_items_.end(), [&](const auto& local) {
    const auto agreed = base.find(local.first);
    return agreed != base.end() && !agreed->second.cleared && agreed->second.item == local.second;
  });
}

void Cycle::do_merge() {
  // An idle cycle: neither side changed since they last agreed, so the
  // merge (which reads every object again) would change nothing.
  if (!remote_changed_ && (!local_read_ || local_agrees_with_base())) {
    outcome_.next_base = std::move(result_.state.base);
    return finish(CycleEnd::Synced);
  }
  if (!local_read_ && !read_local()) return;
  know_agreed_objects();
  std::vector<RemoteObject> objects;
  objects.reserve(objects_.size());
  for (const auto& [href, object] : objects_) objects.push_back(object);
  const RemoteList remote = build_remote_list(objects);
  std::set<std::string> unparsable(remote.unparsable.begin(), remote.unparsable.end());
  for (const std::string& href : unparsable)
    if (!result_.state.reported_unparsable.contains(href)) result_.newly_unparsable.push_back(href);
  result_.state.reported_unparsable = std::move(unparsable);

  outcome_ = merge({result_.state, local_items_, remote, collection_path_, input_.now_ms, nullptr});
  for (auto& [id, entry] : outcome_.next_base) entry.href = path_of(entry.href);
  if (!input_.deletions_confirmed && needs_confirmation(outcome_)) {
    result_.ask_server = outcome_.removals.size();
    result_.ask_local = outcome_.local_deletions;
    return finish(CycleEnd::AskDeletions);
  }
  for (std::size_t i = 0; i < outcome_.uploads.size() + outcome_.removals.size(); ++i) writes_.push_back(i);
  next_write_or_finish();
}

void Cycle::next_write_or_finish() {
  if (writes_.empty()) return finish(CycleEnd::Synced);
  current_write_ = writes_.front();
  writes_.pop_front();
  phase_ = Phase::Write;
}

void Cycle::write_failed_keep_base(const std::string& id) {
  const auto old = result_.state.base.find(id);
  if (old != result_.state.base.end())
    outcome_.next_base[id] = old->second;
  else
    outcome_.next_base.erase(id);
}

void Cycle::uid_conflict(std::size_t upload, const std::string& body) {
  // The UID is taken by another object. It is never sent again under this id:
  // the item here gets a fresh one (and the other object arrives by listing).
  (void)body;
  const Upload& u = outcome_.uploads[upload];
  std::set<std::string> taken;
  for (const auto& [id, entry] : outcome_.next_base) taken.insert(id);
  for (const auto& [id, item] : local_items_) taken.insert(id);
  const std::string fresh = next_free_id(taken, input_.now_ms);
  outcome_.next_base.erase(u.id);
  result_.state.sync_token.clear();
  pending_token_.reset();  // list everything next time, so the other object is read
  outcome_.patch.renames.push_back({u.id, fresh});
  if (const auto seen = result_.state.seen.find(u.id); seen != result_.state.seen.end()) {
    SeenLocal moved = seen->second;
    moved.item.id = fresh;
    result_.state.seen.erase(seen);
    result_.state.seen[fresh] = std::move(moved);
  }
  result_.run_again = true;
}

void Cycle::read_write(const HttpResponse& r) {
  const std::size_t i = *current_write_;
  const bool is_upload = i < outcome_.uploads.size();
  const std::string id = is_upload ? outcome_.uploads[i].id : outcome_.removals[i - outcome_.uploads.size()].id;
  // A 207 to a write carries the real status inside (Xandikos).
  HttpResponse answer = r;
  if (r.status == 207)
    if (const auto ms = parse_multistatus(r.body); ms && !ms->responses.empty() && ms->responses[0].status != 0)
      answer.status = ms->responses[0].status;
  if (failed_by_status(answer)) return;
  const auto error = parse_error_body(r.body);
  const bool refused_data = error && (error->has(kValidCalendarData) || error->has(kMaxResourceSize) ||
                                      error->has(kValidCalendarObject) || error->has(kSupportedCalendarData));

  if (answer.status >= 200 && answer.status < 300) {
    if (!is_upload) return next_write_or_finish();
    const Upload& u = outcome_.uploads[i];
    result_.state.rejected.erase(id);
    if (r.etag) {
      outcome_.next_base[id].etag = *r.etag;
      return next_write_or_finish();
    }
    written_href_ = u.href;  // no ETag: read the object back for it
    phase_ = Phase::FetchWritten;
    return;
  }
  if (error && error->has(kNoUidConflict) && is_upload) {
    uid_conflict(i, r.body);
    return next_write_or_finish();
  }
  if (!refused_data && (answer.status == 412 || (answer.status == 404 && is_upload && outcome_.uploads[i].if_match))) {
    // Changed or deleted on the server since it was read: fetch again and merge.
    write_failed_keep_base(id);
    result_.run_again = true;
    return next_write_or_finish();
  }
  if (answer.status == 404 && !is_upload) return next_write_or_finish();  // already gone
  // Anything else is a refusal of this object (invalid data, too large, no
  // permission): an error, not retried while the item stays as it is.
  const std::string what = is_upload ? "upload of " : "deletion of ";
  result_.errors.push_back("the server refused the " + what + id + " (" + std::to_string(answer.status) + ")");
  if (is_upload) result_.state.rejected[id] = outcome_.next_base[id].item;
  write_failed_keep_base(id);
  next_write_or_finish();
}

void Cycle::read_fetch_written(const HttpResponse& r) {
  const std::size_t i = *current_write_;
  BaseEntry& entry = outcome_.next_base[outcome_.uploads[i].id];
  if (r.status == 200 && r.etag) {
    entry.etag = *r.etag;
    entry.raw = r.body;
  }
  next_write_or_finish();  // without an ETag the next cycle lists everything
}

void Cycle::finish(CycleEnd end) {
  phase_ = Phase::Done;
  result_.end = end;
  if (end != CycleEnd::Synced) return;
  result_.state.base = std::move(outcome_.next_base);
  result_.state.sync_token = pending_token_.value_or("");
  result_.patch = std::move(outcome_.patch);
  // A write changes an ETag: the next listing is read whole.
  if (!outcome_.uploads.empty() || !outcome_.removals.empty())
    result_.state.agreed_listing.clear();
  else if (agreeing_listing_)
    result_.state.agreed_listing = std::move(*agreeing_listing_);
  if (!local_read_) return;  // the list as agreed, and nothing new from the server
  for (auto it = result_.state.rejected.begin(); it != result_.state.rejected.end();) {
    const auto local = local_items_.find(it->first);
    // A refusal is forgotten once the item changes again (or is gone).
    it = local == local_items_.end() ? result_.state.rejected.erase(it) : std::next(it);
  }
  // The page will hold what the patch brings (and store another text): only
  // a list that already agrees with what was agreed is kept as that text.
  if (result_.patch.empty() && local_agrees_with_base()) result_.state.agreed_list = input_.stored_list;
}

}  // namespace tidra::sync

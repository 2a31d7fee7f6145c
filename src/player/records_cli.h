#pragma once
// The `frontline records` commands as functions: each returns the exit status, writes its
// result to `out` and a clear English error to `err`.
#include <iosfwd>
#include <string>

namespace engine {
class KvStore;
}

// Base64 of a stored record on `in` -> the record as JSON on `out`.
int RecordsDecode(const std::string& className, std::istream& in, std::ostream& out, std::ostream& err);
// Record JSON on `in` -> the Base64 text the store would hold.
int RecordsEncode(const std::string& className, std::istream& in, std::ostream& out, std::ostream& err);
// Every record in the store as one JSON object keyed by class name.
int RecordsDump(engine::KvStore& store, std::ostream& out, std::ostream& err);

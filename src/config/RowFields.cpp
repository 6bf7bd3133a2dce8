/*
 * Moves members of one JSON object into typed fields. Each Read takes the same path: look the
 * member up, check its kind, and only then assign, so a missing, null or mismatched member leaves
 * the caller's value as it was. A mismatch goes through Fail instead of being thrown, and the
 * caller can go on to the next member.
 */
#include "config/RowFields.h"

#include <limits>

namespace Core {

namespace {

bool FitsInt(const nlohmann::json& value) {
    // Unsigned is tested first because the library counts unsigned numbers as integers too, and a
    // huge one read as int64_t could turn negative. 2147483648 is refused here, while 3.0 is a
    // float and ends at false.
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    return false;
}

}  // namespace

const nlohmann::json* RowFields::Member(const char* name) const {
    auto it = row_.find(name);
    if (it == row_.end() || it->is_null()) return nullptr;
    return &*it;
}

void RowFields::Fail(const char* name, const char* expected) {
    // A later mismatch does not replace the first one.
    if (error_.empty()) error_ = std::string("member '") + name + "' is not " + expected;
}

void RowFields::Read(const char* name, int& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!FitsInt(*v)) return Fail(name, "an integer");
    out = v->get<int>();
}

void RowFields::Read(const char* name, float& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_number()) return Fail(name, "a number");
    out = v->get<float>();
}

void RowFields::Read(const char* name, bool& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_boolean()) return Fail(name, "true or false");
    out = v->get<bool>();
}

void RowFields::Read(const char* name, std::string& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_string()) return Fail(name, "a string");
    out = v->get<std::string>();
}

void RowFields::Read(const char* name, std::vector<int>& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_array()) return Fail(name, "an array of integers");
    // Built aside so that a bad element, as in [1, 2, "x"], leaves the caller's list untouched
    // instead of half filled.
    std::vector<int> values;
    values.reserve(v->size());
    for (const nlohmann::json& e : *v) {
        if (!FitsInt(e)) return Fail(name, "an array of integers");
        values.push_back(e.get<int>());
    }
    out = std::move(values);
}

}  // namespace Core

#pragma once
// Reads a JSON object's members into typed fields by name: table rows, settings, the
// profile. A member that is missing or null keeps the field's empty value; a member of the
// wrong kind keeps it too and is remembered, so the caller can reject the row or report
// what it kept. Member() and Fail() let callers read kinds of their own the same way.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Core {

template <class JsonT>
class BasicRowFields {
public:
    explicit BasicRowFields(const JsonT& object) : object_(object) {}

    void Read(const char* name, int& out) {
        if (const JsonT* v = Member(name)) {
            if (!FitsInt(*v)) return Fail(name, "an integer");
            out = v->template get<int>();
        }
    }
    void Read(const char* name, float& out) {
        if (const JsonT* v = Member(name)) {
            if (!v->is_number()) return Fail(name, "a number");
            out = v->template get<float>();
        }
    }
    void Read(const char* name, bool& out) {
        if (const JsonT* v = Member(name)) {
            if (!v->is_boolean()) return Fail(name, "true or false");
            out = v->template get<bool>();
        }
    }
    void Read(const char* name, std::string& out) {
        if (const JsonT* v = Member(name)) {
            if (!v->is_string()) return Fail(name, "a string");
            out = v->template get<std::string>();
        }
    }
    void Read(const char* name, std::vector<int>& out) {
        const JsonT* v = Member(name);
        if (!v) return;
        if (!v->is_array()) return Fail(name, "an array of integers");
        std::vector<int> values;
        values.reserve(v->size());
        for (const JsonT& e : *v) {
            if (!FitsInt(e)) return Fail(name, "an array of integers");
            values.push_back(e.template get<int>());
        }
        out = std::move(values);
    }

    // The member, or null when it is missing or null.
    const JsonT* Member(const char* name) const {
        auto it = object_.find(name);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void Fail(const char* name, const char* expected) {
        errors_.push_back(std::string("member '") + name + "' is not " + expected);
    }
    static bool FitsInt(const JsonT& value) {
        if (value.is_number_unsigned())
            return value.template get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
        if (!value.is_number_integer()) return false;
        int64_t v = value.template get<int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }

    bool ok() const { return errors_.empty(); }
    // "member 'x' is not an integer" for the first mismatch; empty when none.
    std::string error() const { return errors_.empty() ? std::string() : errors_.front(); }
    // Every mismatch, in reading order.
    const std::vector<std::string>& errors() const { return errors_; }

private:
    const JsonT& object_;
    std::vector<std::string> errors_;
};

using RowFields = BasicRowFields<nlohmann::json>;

}  // namespace Core

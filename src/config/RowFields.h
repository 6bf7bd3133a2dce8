#pragma once
// Reads one table row's members into typed fields by name. A member that is missing or
// null keeps the field's empty value; a member of the wrong kind is remembered as the
// row's first error, so a table can reject bad text instead of guessing at it.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Core {

class RowFields {
public:
    explicit RowFields(const nlohmann::json& row) : row_(row) {}

    void Read(const char* name, int& out);
    void Read(const char* name, float& out);
    void Read(const char* name, bool& out);
    void Read(const char* name, std::string& out);
    void Read(const char* name, std::vector<int>& out);

    bool ok() const { return error_.empty(); }
    // "member 'x' is not an integer" for the first mismatch; empty when none.
    const std::string& error() const { return error_; }

private:
    const nlohmann::json* Member(const char* name) const;
    void Fail(const char* name, const char* expected);

    const nlohmann::json& row_;
    std::string error_;
};

}  // namespace Core

#pragma once
// The shared steps of turning a table's text asset into rows: splitting "dataList" into
// row objects, reporting bad text, and handing the asset back once its rows are read.
//
// A table whose text is not a JSON object with a "dataList" array of row objects, or one
// of whose rows has a member of the wrong kind, is malformed: it keeps no rows, still
// counts as loaded (start-up must not hang on a typo), and one error line names it.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nk {
struct TextAsset;
}

namespace Core {

class TableText {
public:
    // The row objects of the text's "dataList", in file order, null entries left out;
    // nothing, after one error line naming the table, when the text is malformed.
    static std::optional<std::vector<nlohmann::json>> Rows(const std::string& text,
                                                           const std::string& table);

    static void ReportBadRow(const std::string& table, size_t index, const std::string& why);
    static void ReportDuplicateId(const std::string& table, int id);
    static void ReportMissingBean(const std::string& className, int id, bool asWarning);

    static void Release(const std::shared_ptr<const nk::TextAsset>& asset);
};

}  // namespace Core

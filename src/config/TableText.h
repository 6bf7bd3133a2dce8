#pragma once
// The shared steps of turning a table's text asset into rows: splitting "dataList" into
// row objects, reporting bad text, and handing the asset back once its rows are read.
//
// A table whose text is not a JSON object with a "dataList" array is malformed: it keeps no
// rows, still counts as loaded (start-up must not hang on a typo), and one error line names
// it. A row that is not an object, or has a member of the wrong kind, is left out with one
// error line naming the table, the row and the member; the other rows load.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nk {
struct TextAsset;
}

namespace Core {

// A row object and its place in "dataList", for the error lines.
struct TableRow {
    size_t index;
    nlohmann::json fields;
};

class TableText {
public:
    // The row objects of the text's "dataList", in file order, null entries and rows that
    // are not objects left out; nothing, after one error line naming the table, when the
    // text is malformed.
    static std::optional<std::vector<TableRow>> Rows(const std::string& text,
                                                     const std::string& table);

    static void ReportBadRow(const std::string& table, size_t index, const std::string& why);
    static void ReportDuplicateId(const std::string& table, int id);
    static void ReportMissingBean(const std::string& className, int id, bool asWarning);

    static void Release(const std::shared_ptr<const nk::TextAsset>& asset);
};

}  // namespace Core

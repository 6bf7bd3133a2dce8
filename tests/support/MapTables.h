#pragma once
// Points every row of a map table at one map template, so a level of the shipped tables plays
// a map made for a test or a benchmark:
//   UseMapTemplate(*DataManager::Instance().GetContainer<ConfigMapAContainer>(), "Map_Bench");

#include <memory>
#include <string>

namespace nktest {

template <class Table>
void UseMapTemplate(Table& table, const std::string& key) {
    for (auto& row : table.dataList) {
        auto copy = std::make_shared<typename Table::Bean>(*row);
        copy->res = key;
        table.dataMap[copy->id] = copy;
        row = copy;
    }
}

}  // namespace nktest

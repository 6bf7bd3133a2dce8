#pragma once
// The field list a component class describes itself with, declared for headers that only
// name it in `static void Describe(nk::FieldList<X>&)` (see ComponentRegistry.h).

namespace nk {

template <class T>
class FieldList;

}  // namespace nk

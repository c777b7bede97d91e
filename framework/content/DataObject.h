// The base of every data-table row: the application's row classes answer Get(field name) with the
// field's value (a Framework::Value, which knows its kind), or none.
#pragma once

#include "framework/core/Value.h"

#include <string>

namespace Framework {

class DataObject {
public:
    virtual ~DataObject() = default;
    virtual Value Get(const std::string& key) const;   // none unless a row class overrides it

protected:
    DataObject() = default;
};

}  // namespace Framework

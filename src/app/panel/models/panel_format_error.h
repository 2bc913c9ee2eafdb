#pragma once

#include "core/error.h"

namespace veyra {

// A panel answer or cached record whose JSON does not have the expected shape. The message
// names the record and the key: "面板数据格式错误：UserInfo.email 应为字符串".
class PanelFormatError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace veyra

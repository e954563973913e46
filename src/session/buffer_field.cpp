#include "session/buffer_field.h"

namespace dz::session {

ui::FieldVarPtr buffer_var(data::RecordBuffer& buffer, std::string name, NumberShape shape) {
  return ui::bind([&buffer, name] { return buffer.get(name); },
                  [&buffer, name](const Value& value) { buffer.set(name, value); }, name, shape);
}

}  // namespace dz::session

#include "setup/table_writer.h"

#include "core/utf8_path.h"
#include "setup/setup.h"
#include "xbase/error.h"

namespace dz::setup {

TableWriter::TableWriter(const std::filesystem::path& dbf, const xbase::Structure& structure) {
  xbase::Table::create(dbf, structure);
  auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
  if (opened.status != xbase::OpenStatus::kOk) throw SetupError(opened.message);
  table_ = std::move(opened.table);
}

TableWriter::~TableWriter() = default;

TableWriter& TableWriter::row(std::initializer_list<Cell> cells) {
  table_->append_blank();
  return set(cells);
}

TableWriter& TableWriter::set(std::initializer_list<Cell> cells) {
  for (const auto& [name, value] : cells) {
    const int i = table_->field_index(name);
    if (i < 0) throw SetupError(path_utf8(table_->path()) + ": no field " + std::string(name));
    const xbase::FieldDef& field = table_->field(i);
    const auto* text = std::get_if<std::string>(&value);
    const auto* num = std::get_if<Decimal>(&value);
    if ((text && field.type == xbase::FieldType::kCharacter &&
         text->size() > static_cast<std::size_t>(field.width)) ||
        (num && num->to_field(field.width, field.decimals).find('*') != std::string::npos))
      throw SetupError(path_utf8(table_->path()) + ": the value for " + field.name +
                       " does not fit its field");
    table_->put(i, value);
  }
  return *this;
}

void TableWriter::close() {
  if (!table_) return;
  table_->commit();
  table_.reset();
}

xbase::Value number(std::string_view decimal) {
  const auto value = Decimal::parse(decimal);
  if (!value) throw SetupError("not a number: " + std::string(decimal));
  return *value;
}

xbase::Value date(int year, int month, int day) {
  const auto value = Date::from_ymd(year, month, day);
  if (!value) throw SetupError("not a date");
  return *value;
}

}  // namespace dz::setup

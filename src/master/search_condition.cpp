#include "master/search_condition.h"

#include "core/text.h"

namespace dz::master {

SearchCondition::SearchCondition(const xbase::Structure& structure,
                                 const data::RecordBuffer& buffer) {
  for (int i = 0; i < static_cast<int>(structure.size()); ++i) {
    const xbase::FieldDef& f = structure[static_cast<std::size_t>(i)];
    if (f.type != xbase::FieldType::kCharacter) continue;
    const std::string variable = data::buffer_name(f.name);
    if (!buffer.has(variable)) continue;
    const xbase::Value& typed = buffer.get(variable);
    const std::string* text = std::get_if<std::string>(&typed);
    if (!text) continue;
    const std::string prefix = upper(trim(*text));
    if (!prefix.empty()) prefixes_.push_back(Prefix{i, prefix});
  }
}

bool SearchCondition::matches(const xbase::RecordSource& record) const {
  for (const Prefix& p : prefixes_) {
    const std::string_view raw = record.raw(p.field);
    if (raw.size() < p.text.size()) return false;
    for (std::size_t i = 0; i < p.text.size(); ++i)
      if (upper_cp852(raw[i]) != p.text[i]) return false;
  }
  return true;
}

bool find_forward(xbase::Table& table, const SearchCondition& condition) {
  for (; !table.eof(); table.skip())
    if (condition.matches(table)) return true;
  return false;
}

}  // namespace dz::master

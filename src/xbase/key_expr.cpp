/*
 * Compiles an xBase key or condition expression against a table's structure into a typed tree of
 * shared, immutable nodes, and evaluates that tree for each record. Lexer turns the text into
 * tokens, with identifiers upper-cased and operators normalised. without_aliases drops `FIELD->`
 * and own-alias prefixes, and Parser builds the tree, checking types and fixing each node's result
 * width and decimals at compile time. evaluate walks the tree over a RecordSource into a Value,
 * and key() then pads or cuts a string to the compiled width, or formats a number, date or
 * logical. User functions come from a mutex-guarded registry; parse_call looks them up while
 * compiling, and each call node keeps its own copy.
 */
#include "xbase/key_expr.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/text.h"

namespace dz::xbase {

namespace {

// A numeric value keeps the width and decimals STR() gives it by default.
struct Number {
  Decimal value;
  // The default of 10 is also the least width parse_primary gives a numeric literal.
  int width = 10;
  int decimals = 0;
};

using Value = std::variant<std::string, Number, Date, bool>;
using Type = KeyExpression::Type;

// Guards the registry both where register_key_function writes it and where parse_call reads it, so
// functions may be registered while expressions compile on other threads.
std::mutex registry_mutex;
// A function-local static, so the map is built on first use rather than at static initialisation.
std::map<std::string, KeyFunction, std::less<>>& registry() {
  static std::map<std::string, KeyFunction, std::less<>> functions;
  return functions;
}

// Byte-wise upper-casing through std::toupper, used for identifiers, field names and aliases so
// that all name matching ignores case.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A linear search by case-insensitive name. It returns the index of the first matching field, so
// with duplicate names the first one wins, and it returns -1 when none matches.
int field_named(const Structure& structure, std::string_view name) {
  const std::string wanted = ascii_upper(name);
  for (std::size_t i = 0; i < structure.size(); ++i)
    if (ascii_upper(structure[i].name) == wanted) return static_cast<int>(i);
  return -1;
}

// Used only in error messages. "?" is returned for a value outside the four enumerators.
const char* type_name(Type t) {
  switch (t) {
    case Type::kCharacter:
      return "character";
    case Type::kNumeric:
      return "numeric";
    case Type::kDate:
      return "date";
    case Type::kLogical:
      return "logical";
  }
  return "?";
}

// Selects what a kCall node runs. kUser means the node's own `user` function, copied from the
// registry.
enum class Builtin {
  kUpper,
  kLower,
  kTrim,
  kLtrim,
  kAlltrim,
  kDtos,
  kStr,
  kSubstr,
  kLeft,
  kRight,
  kEmpty,
  kDeleted,
  kUser,
};

// For strings kEq is xBase prefix equality and kExactEq is exact equality. kContains is "$", true
// when the left string occurs inside the right one.
enum class Op { kEq, kExactEq, kNe, kLt, kLe, kGt, kGe, kContains };

}  // namespace

struct KeyExpression::Node {
  enum class Kind { kField, kLiteral, kAdd, kSub, kNeg, kNot, kAnd, kOr, kCompare, kCall };
  Kind kind = Kind::kLiteral;
  Type type = Type::kCharacter;
  int width = 0;  // bytes of a character result; width of a numeric one
  int decimals = 0;
  // The index into the structure. It stays -1 unless kind is kField.
  int field = -1;
  FieldType field_type = FieldType::kCharacter;
  Value literal;
  Op op = Op::kEq;
  Builtin builtin = Builtin::kUpper;
  KeyFunction user;
  std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using Node = KeyExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

// Every compile error is reported as std::invalid_argument quoting the whole expression text.
[[noreturn]] void fail(std::string_view text, std::string what) {
  throw std::invalid_argument("expression \"" + std::string(text) + "\": " + what);
}

// ---- tokens ---------------------------------------------------------------

enum class Tok { kEnd, kIdent, kString, kNumber, kOp, kLParen, kRParen, kComma, kArrow };

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;  // identifiers upper-cased; operators normalised
};

// A single pass over the text. The only lookahead is peek(), which consumes its character when it
// matches.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Always ends with a kEnd token, so the parser and without_aliases can look one token ahead
  // without a bounds check.
  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (pos_ >= text_.size()) break;
      out.push_back(next());
    }
    out.push_back(Token{});
    return out;
  }

 private:
  // The order of the tests matters. A '.' followed by a digit is a number (".5"), and any other
  // '.' must open a dotted word such as .AND.
  Token next() {
    const char c = text_[pos_];
    const auto uc = static_cast<unsigned char>(c);
    if (std::isalpha(uc) || c == '_') {
      std::size_t start = pos_;
      while (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        ++pos_;
      return {Tok::kIdent, ascii_upper(text_.substr(start, pos_ - start))};
    }
    // Accepts any run of digits and dots, for example "1.2.3". Whether it is a valid number is
    // left to Decimal::parse in parse_primary.
    if (std::isdigit(uc) || (c == '.' && pos_ + 1 < text_.size() &&
                             std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
      std::size_t start = pos_;
      while (pos_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
        ++pos_;
      return {Tok::kNumber, std::string(text_.substr(start, pos_ - start))};
    }
    // A string ends at the next quote of the same kind, with no escapes, so 'a"b' keeps its double
    // quote.
    if (c == '"' || c == '\'') {
      const std::size_t end = text_.find(c, pos_ + 1);
      if (end == std::string_view::npos) fail(text_, "string not closed");
      Token t{Tok::kString, std::string(text_.substr(pos_ + 1, end - pos_ - 1))};
      pos_ = end + 1;
      return t;
    }
    if (c == '.') {
      // .AND. .OR. .NOT. .T. .F.
      const std::size_t end = text_.find('.', pos_ + 1);
      if (end != std::string_view::npos) {
        const std::string word = ascii_upper(text_.substr(pos_ + 1, end - pos_ - 1));
        if (word == "AND" || word == "OR" || word == "NOT" || word == "T" || word == "F" ||
            word == "Y" || word == "N") {
          pos_ = end + 1;
          // .Y. and .N. become the same tokens as .T. and .F., so they also give the same
          // canonical text.
          if (word == "Y") return {Tok::kOp, ".T."};
          if (word == "N") return {Tok::kOp, ".F."};
          return {Tok::kOp, "." + word + "."};
        }
      }
      fail(text_, "unexpected '.'");
    }
    // The first character is consumed here. peek() below may consume a second one for
    // two-character operators.
    ++pos_;
    switch (c) {
      case '(':
        return {Tok::kLParen, "("};
      case ')':
        return {Tok::kRParen, ")"};
      case ',':
        return {Tok::kComma, ","};
      case '-':
        if (peek('>')) return {Tok::kArrow, "->"};
        return {Tok::kOp, "-"};
      case '+':
      case '$':
      case '#':
        return {Tok::kOp, std::string(1, c)};
      // "!=" is normalised to "<>" and a lone "!" to ".NOT.", so both spellings compile and
      // canonicalise alike.
      case '!':
        if (peek('=')) return {Tok::kOp, "<>"};
        return {Tok::kOp, ".NOT."};
      // "==" becomes the exact comparison. A single "=" is xBase's prefix equality.
      case '=':
        if (peek('=')) return {Tok::kOp, "=="};
        return {Tok::kOp, "="};
      case '<':
        if (peek('=')) return {Tok::kOp, "<="};
        if (peek('>')) return {Tok::kOp, "<>"};
        return {Tok::kOp, "<"};
      case '>':
        if (peek('=')) return {Tok::kOp, ">="};
        return {Tok::kOp, ">"};
      default:
        break;
    }
    fail(text_, std::string("unexpected character '") + c + "'");
  }

  bool peek(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// ---- parser ---------------------------------------------------------------

// Other programs store fields as `FIELD->NAME` or `ALIAS->NAME`; both name
// a field of the table itself. The prefix is dropped here, so it changes
// neither the key nor the canonical text. Another table's alias is refused:
// its fields are not there to read.
std::vector<Token> without_aliases(std::vector<Token> tokens, std::string_view text,
                                   std::string_view alias) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // An arrow reached here has no identifier before it, because an identifier-arrow pair skips
    // its arrow below.
    if (tokens[i].kind == Tok::kArrow) fail(text, "'->' without an alias before it");
    // Reading tokens[i + 1] is safe because the final token is kEnd, which is never an identifier.
    // When it is an arrow, tokens[i + 2] also exists.
    if (tokens[i].kind == Tok::kIdent && tokens[i + 1].kind == Tok::kArrow) {
      const std::string& name = tokens[i].text;
      if (name != "FIELD" && name != "_FIELD" && name != ascii_upper(alias))
        fail(text, "alias " + name + " is not this table's");
      if (tokens[i + 2].kind != Tok::kIdent) fail(text, "expected a field after " + name + "->");
      // Skips the arrow. The loop's own increment then lands on the field name, which is kept.
      ++i;
      continue;
    }
    out.push_back(std::move(tokens[i]));
  }
  return out;
}

// The tokens as one text, blanks, case and alias prefixes gone: two
// expressions with the same canonical text compute the same key.
std::string canonical_text(const std::vector<Token>& tokens) {
  // Tokens are joined by single spaces and strings are re-quoted with double quotes, so `upper(
  // name )+'x'` gives `UPPER ( NAME ) + "x"`. Number tokens keep their spelling, so "1" and "1.0"
  // give different texts.
  std::string out;
  for (const Token& t : tokens) {
    if (t.kind == Tok::kEnd) break;
    if (!out.empty()) out += ' ';
    out += t.kind == Tok::kString ? "\"" + t.text + "\"" : t.text;
  }
  return out;
}

// Recursive descent with precedence from loosest to tightest: .OR., .AND., .NOT., one comparison,
// + and -, unary signs, then primaries. The structure is held by reference and must outlive the
// parser.
class Parser {
 public:
  Parser(std::string_view text, const Structure& structure, std::string_view alias)
      : text_(text),
        structure_(structure),
        tokens_(without_aliases(Lexer(text).run(), text, alias)) {}

  std::string canonical() const { return canonical_text(tokens_); }

  // Parsing must consume every token up to kEnd. Leftover tokens are an error, so "a = b = c"
  // fails at the second '='.
  NodePtr parse() {
    NodePtr root = parse_or();
    if (tokens_[pos_].kind != Tok::kEnd) fail(text_, "unexpected '" + tokens_[pos_].text + "'");
    return root;
  }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  bool accept_op(std::string_view op) {
    if (peek().kind == Tok::kOp && peek().text == op) {
      ++pos_;
      return true;
    }
    return false;
  }
  void expect(Tok kind, const char* what) {
    if (peek().kind != kind) fail(text_, std::string("expected ") + what);
    ++pos_;
  }

  void require(const NodePtr& n, Type t, std::string_view where) {
    if (n->type != t)
      fail(text_,
           std::string(where) + " needs a " + type_name(t) + " value, not " + type_name(n->type));
  }

  // Both operands must already be logical; the result is a one-byte logical.
  NodePtr logical(Node::Kind kind, NodePtr a, NodePtr b) {
    require(a, Type::kLogical, kind == Node::Kind::kAnd ? ".AND." : ".OR.");
    require(b, Type::kLogical, kind == Node::Kind::kAnd ? ".AND." : ".OR.");
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->type = Type::kLogical;
    n->width = 1;
    n->args = {std::move(a), std::move(b)};
    return n;
  }

  NodePtr parse_or() {
    NodePtr left = parse_and();
    while (accept_op(".OR.")) left = logical(Node::Kind::kOr, left, parse_and());
    return left;
  }

  NodePtr parse_and() {
    NodePtr left = parse_not();
    while (accept_op(".AND.")) left = logical(Node::Kind::kAnd, left, parse_not());
    return left;
  }

  // Recursive, so ".NOT. .NOT. x" parses. It binds looser than comparison, so ".NOT. A = B"
  // negates the whole comparison.
  NodePtr parse_not() {
    if (accept_op(".NOT.")) {
      NodePtr operand = parse_not();
      require(operand, Type::kLogical, ".NOT.");
      auto n = std::make_shared<Node>();
      n->kind = Node::Kind::kNot;
      n->type = Type::kLogical;
      n->width = 1;
      n->args = {std::move(operand)};
      return n;
    }
    return parse_compare();
  }

  // At most one comparison per level: after one match it returns at once. Both sides must have the
  // same type.
  NodePtr parse_compare() {
    NodePtr left = parse_additive();
    static const std::pair<const char*, Op> kOps[] = {
        {"==", Op::kExactEq}, {"=", Op::kEq}, {"<>", Op::kNe}, {"#", Op::kNe},      {"<=", Op::kLe},
        {">=", Op::kGe},      {"<", Op::kLt}, {">", Op::kGt},  {"$", Op::kContains}};
    for (const auto& [text, op] : kOps) {
      if (!accept_op(text)) continue;
      NodePtr right = parse_additive();
      if (left->type != right->type)
        fail(text_, std::string("cannot compare ") + type_name(left->type) + " with " +
                        type_name(right->type));
      // The right side is character too, because the types already matched.
      if (op == Op::kContains) require(left, Type::kCharacter, "$");
      // Logical operands allow only =, == and <> (or #).
      if (left->type == Type::kLogical && op != Op::kEq && op != Op::kExactEq && op != Op::kNe)
        fail(text_, "logical values compare only for equality");
      auto n = std::make_shared<Node>();
      n->kind = Node::Kind::kCompare;
      n->type = Type::kLogical;
      n->width = 1;
      n->op = op;
      n->args = {std::move(left), std::move(right)};
      return n;
    }
    return left;
  }

  // Left-associative. The widths are fixed here. Character concatenation sums widths, so
  // CHAR(10)+CHAR(5) gives 15. Numbers take the larger width and the larger decimals. Date ±
  // number gives a date of width 8, and date − date gives a number of width 10. A number plus a
  // date is refused, since only a date on the left is accepted.
  NodePtr parse_additive() {
    NodePtr left = parse_unary();
    for (;;) {
      const bool plus = accept_op("+");
      if (!plus && !accept_op("-")) return left;
      NodePtr right = parse_unary();
      auto n = std::make_shared<Node>();
      n->kind = plus ? Node::Kind::kAdd : Node::Kind::kSub;
      const Type a = left->type, b = right->type;
      if (a == Type::kCharacter && b == Type::kCharacter) {
        n->type = Type::kCharacter;
        n->width = left->width + right->width;
      } else if (a == Type::kNumeric && b == Type::kNumeric) {
        n->type = Type::kNumeric;
        n->decimals = std::max(left->decimals, right->decimals);
        n->width = std::max(left->width, right->width);
      } else if (a == Type::kDate && b == Type::kNumeric) {
        n->type = Type::kDate;
        n->width = 8;
      } else if (a == Type::kDate && b == Type::kDate && !plus) {
        n->type = Type::kNumeric;
        n->width = 10;
      } else {
        fail(text_, std::string("cannot ") + (plus ? "add " : "subtract ") + type_name(b) + " to " +
                        type_name(a));
      }
      n->args = {std::move(left), std::move(right)};
      left = std::move(n);
    }
  }

  NodePtr parse_unary() {
    if (accept_op("-")) {
      NodePtr operand = parse_unary();
      require(operand, Type::kNumeric, "unary minus");
      // Copies the operand node so the type, width and decimals carry over, then turns the copy
      // into a kNeg node whose only argument is the operand.
      auto n = std::make_shared<Node>(*operand);
      n->kind = Node::Kind::kNeg;
      n->args = {std::move(operand)};
      return n;
    }
    // A unary plus adds no node.
    if (accept_op("+")) return parse_unary();
    return parse_primary();
  }

  NodePtr parse_primary() {
    // The token is consumed before the switch, so an error names the token that could not start a
    // value.
    const Token tok = peek();
    ++pos_;
    auto n = std::make_shared<Node>();
    switch (tok.kind) {
      case Tok::kString:
        n->kind = Node::Kind::kLiteral;
        n->type = Type::kCharacter;
        // A string literal's width is its byte count.
        n->width = static_cast<int>(tok.text.size());
        n->literal = tok.text;
        return n;
      case Tok::kNumber: {
        auto d = Decimal::parse(tok.text);
        if (!d) fail(text_, "bad number " + tok.text);
        const auto dot = tok.text.find('.');
        n->kind = Node::Kind::kLiteral;
        n->type = Type::kNumeric;
        // Decimals are the characters after the first dot, and the width is at least 10. For
        // example, "3.14" gives decimals 2 and width 10, and a 12-digit literal gives width 12.
        n->decimals = dot == std::string::npos ? 0 : static_cast<int>(tok.text.size() - dot - 1);
        n->width = std::max(10, static_cast<int>(tok.text.size()));
        n->literal = Number{*d, n->width, n->decimals};
        return n;
      }
      case Tok::kOp:
        if (tok.text == ".T." || tok.text == ".F.") {
          n->kind = Node::Kind::kLiteral;
          n->type = Type::kLogical;
          n->width = 1;
          n->literal = tok.text == ".T.";
          return n;
        }
        break;
      case Tok::kLParen: {
        NodePtr inner = parse_or();
        expect(Tok::kRParen, "')'");
        return inner;
      }
      case Tok::kIdent:
        // An identifier followed by '(' is a function call; otherwise it names a field.
        if (peek().kind == Tok::kLParen) {
          ++pos_;
          return parse_call(tok.text);
        }
        return field(tok.text);
      default:
        break;
    }
    fail(text_, tok.kind == Tok::kEnd ? "unexpected end" : "unexpected '" + tok.text + "'");
  }

  // Dates are fixed at width 8 and logicals at width 1, whatever the structure says. Memo fields
  // are refused.
  NodePtr field(const std::string& name) {
    const int i = field_named(structure_, name);
    if (i < 0) fail(text_, "no field " + name);
    const FieldDef& f = structure_[static_cast<std::size_t>(i)];
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::kField;
    n->field = i;
    n->field_type = f.type;
    n->width = f.width;
    n->decimals = f.decimals;
    switch (f.type) {
      case FieldType::kCharacter:
        n->type = Type::kCharacter;
        break;
      case FieldType::kNumeric:
        n->type = Type::kNumeric;
        break;
      case FieldType::kDate:
        n->type = Type::kDate;
        n->width = 8;
        break;
      case FieldType::kLogical:
        n->type = Type::kLogical;
        n->width = 1;
        break;
      case FieldType::kMemo:
        fail(text_, "memo field " + name + " cannot be used");
    }
    return n;
  }

  // Only a numeric literal counts as a constant, and it yields its whole part. Any computed
  // argument, even 2+1, gives nullopt.
  static std::optional<int> constant_int(const NodePtr& n) {
    if (n->kind != Node::Kind::kLiteral || n->type != Type::kNumeric) return std::nullopt;
    return static_cast<int>(std::get<Number>(n->literal).value.whole());
  }

  // Each argument may be any expression. Empty parentheses give zero arguments, which the arity
  // checks then judge.
  NodePtr parse_call(const std::string& name) {
    std::vector<NodePtr> args;
    if (peek().kind != Tok::kRParen) {
      for (;;) {
        args.push_back(parse_or());
        if (peek().kind != Tok::kComma) break;
        ++pos_;
      }
    }
    expect(Tok::kRParen, "')'");

    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::kCall;
    auto arity = [&](std::size_t lo, std::size_t hi) {
      if (args.size() < lo || args.size() > hi) fail(text_, "wrong number of arguments to " + name);
    };
    // The result keeps the first argument's width even for the trims, so key() pads a trimmed
    // value back to that width with blanks.
    auto character_like_first = [&](Builtin b) {
      arity(1, 1);
      require(args[0], Type::kCharacter, name);
      n->builtin = b;
      n->type = Type::kCharacter;
      n->width = args[0]->width;
    };

    if (name == "UPPER") {
      character_like_first(Builtin::kUpper);
    } else if (name == "LOWER") {
      character_like_first(Builtin::kLower);
    } else if (name == "TRIM" || name == "RTRIM") {
      character_like_first(Builtin::kTrim);
    } else if (name == "LTRIM") {
      character_like_first(Builtin::kLtrim);
    } else if (name == "ALLTRIM") {
      character_like_first(Builtin::kAlltrim);
    } else if (name == "DTOS") {
      arity(1, 1);
      require(args[0], Type::kDate, name);
      n->builtin = Builtin::kDtos;
      n->type = Type::kCharacter;
      n->width = 8;
    } else if (name == "STR") {
      arity(1, 3);
      require(args[0], Type::kNumeric, name);
      n->builtin = Builtin::kStr;
      n->type = Type::kCharacter;
      n->width = args[0]->width;
      n->decimals = args[0]->decimals;
      if (args.size() >= 2) {
        auto w = constant_int(args[1]);
        if (!w || *w < 1 || *w > 255) fail(text_, "STR() width must be a number 1..255");
        n->width = *w;
        n->decimals = 0;
      }
      if (args.size() == 3) {
        auto d = constant_int(args[2]);
        if (!d || *d < 0 || *d > 8) fail(text_, "STR() decimals must be a number 0..8");
        n->decimals = *d;
      }
    } else if (name == "SUBSTR" || name == "LEFT" || name == "RIGHT") {
      const bool substr = name == "SUBSTR";
      arity(substr ? 2 : 2, substr ? 3 : 2);
      require(args[0], Type::kCharacter, name);
      for (std::size_t i = 1; i < args.size(); ++i) require(args[i], Type::kNumeric, name);
      n->builtin = substr ? Builtin::kSubstr : name == "LEFT" ? Builtin::kLeft : Builtin::kRight;
      n->type = Type::kCharacter;
      n->width = args[0]->width;
      const NodePtr& len_arg = substr ? (args.size() == 3 ? args[2] : nullptr) : args[1];
      if (len_arg) {
        if (auto len = constant_int(len_arg)) n->width = std::clamp(*len, 0, n->width);
      } else if (auto start = constant_int(args[1]); start && *start > 1) {
        n->width = std::max(0, n->width - (*start - 1));
      }
    } else if (name == "EMPTY") {
      // EMPTY takes an argument of any type; see is_empty.
      arity(1, 1);
      n->builtin = Builtin::kEmpty;
      n->type = Type::kLogical;
      n->width = 1;
    } else if (name == "DELETED") {
      arity(0, 0);
      n->builtin = Builtin::kDeleted;
      n->type = Type::kLogical;
      n->width = 1;
    } else {
      // The function is copied while the lock is held, so a later re-registration does not change
      // expressions already compiled. Its argument must be character, and its result width is that
      // argument's width.
      KeyFunction user;
      {
        std::lock_guard lock(registry_mutex);
        auto it = registry().find(name);
        if (it == registry().end()) fail(text_, "unknown function " + name + "()");
        user = it->second;
      }
      character_like_first(Builtin::kUser);
      n->user = std::move(user);
    }
    n->args = std::move(args);
    return n;
  }

  std::string_view text_;
  const Structure& structure_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
};

// ---- evaluation -----------------------------------------------------------

Value field_value(const Node& n, const RecordSource& record) {
  // Reads the field's raw bytes by index and converts them by the field's own type.
  const std::string_view raw = record.raw(n.field);
  switch (n.field_type) {
    case FieldType::kNumeric: {
      // A field of asterisks or garbage counts as zero, as xBase reads it.
      auto d = Decimal::parse(raw);
      return Number{d.value_or(Decimal()), n.width, n.decimals};
    }
    case FieldType::kDate:
      // A date that does not parse becomes a default Date.
      return Date::from_dbf(raw).value_or(Date());
    case FieldType::kLogical:
      // Only T, t, Y and y count as true; a blank or any other byte is false.
      return !raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
    default:
      return std::string(raw);
  }
}

// EMPTY's test: a string of only blanks, a zero number, an empty date, or false.
bool is_empty(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return trim(*s).empty();
  if (auto* num = std::get_if<Number>(&v)) return num->value.is_zero();
  if (auto* d = std::get_if<Date>(&v)) return d->empty();
  return !std::get<bool>(v);
}

Value evaluate(const Node& n, const RecordSource& record);

std::string eval_string(const Node& n, const RecordSource& record) {
  return std::get<std::string>(evaluate(n, record));
}

Number eval_number(const Node& n, const RecordSource& record) {
  return std::get<Number>(evaluate(n, record));
}

// The parser guarantees that both values share one type. For numbers, dates and logicals, kEq and
// kExactEq behave alike.
bool compare(Op op, const Value& a, const Value& b) {
  if (op == Op::kContains)
    return std::get<std::string>(b).find(std::get<std::string>(a)) != std::string::npos;
  int c = 0;
  if (auto* sa = std::get_if<std::string>(&a)) {
    const std::string& sb = std::get<std::string>(b);
    if (op == Op::kEq || op == Op::kNe) {
      // xBase "=": the left side begins with the right one.
      const bool eq = xbase_equals(*sa, sb);
      return op == Op::kEq ? eq : !eq;
    }
    // Ordering of strings uses std::string::compare, a byte comparison over the common length,
    // with the shorter string first on a tie.
    c = sa->compare(sb);
  } else if (auto* na = std::get_if<Number>(&a)) {
    const Decimal& vb = std::get<Number>(b).value;
    c = na->value < vb ? -1 : na->value > vb ? 1 : 0;
  } else if (auto* da = std::get_if<Date>(&a)) {
    const Date& db = std::get<Date>(b);
    c = *da < db ? -1 : *da > db ? 1 : 0;
  } else {
    c = static_cast<int>(std::get<bool>(a)) - static_cast<int>(std::get<bool>(b));
  }
  switch (op) {
    case Op::kEq:
    case Op::kExactEq:
      return c == 0;
    case Op::kNe:
      return c != 0;
    case Op::kLt:
      return c < 0;
    case Op::kLe:
      return c <= 0;
    case Op::kGt:
      return c > 0;
    case Op::kGe:
      return c >= 0;
    case Op::kContains:
      break;
  }
  return false;
}

// SUBSTR with xBase's 1-based start; out-of-range parts give less or nothing.
std::string substring(const std::string& s, long start, long len) {
  // A start below 1 is treated as 1. substr caps the length at the end, so substring("ABCDE", 4,
  // 10) gives "DE".
  if (start < 1) start = 1;
  if (start > static_cast<long>(s.size()) || len <= 0) return {};
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(len));
}

Value call(const Node& n, const RecordSource& record) {
  switch (n.builtin) {
    case Builtin::kUpper:
      return upper(eval_string(*n.args[0], record));
    case Builtin::kLower:
      return lower(eval_string(*n.args[0], record));
    case Builtin::kTrim:
      return std::string(trim_right(eval_string(*n.args[0], record)));
    case Builtin::kLtrim:
      return std::string(trim_left(eval_string(*n.args[0], record)));
    case Builtin::kAlltrim:
      return std::string(trim(eval_string(*n.args[0], record)));
    case Builtin::kDtos:
      return std::get<Date>(evaluate(*n.args[0], record)).to_dbf();
    case Builtin::kStr:
      return eval_number(*n.args[0], record).value.to_field(n.width, n.decimals);
    case Builtin::kSubstr: {
      const std::string s = eval_string(*n.args[0], record);
      const long start = static_cast<long>(eval_number(*n.args[1], record).value.whole());
      const long len = n.args.size() == 3
                           ? static_cast<long>(eval_number(*n.args[2], record).value.whole())
                           : static_cast<long>(s.size());
      return substring(s, start, len);
    }
    case Builtin::kLeft: {
      const std::string s = eval_string(*n.args[0], record);
      return substring(s, 1, static_cast<long>(eval_number(*n.args[1], record).value.whole()));
    }
    case Builtin::kRight: {
      const std::string s = eval_string(*n.args[0], record);
      long len = static_cast<long>(eval_number(*n.args[1], record).value.whole());
      // Clamping makes a negative count give "" and a count past the length give the whole string.
      len = std::clamp(len, 0L, static_cast<long>(s.size()));
      return s.substr(s.size() - static_cast<std::size_t>(len));
    }
    case Builtin::kEmpty:
      return is_empty(evaluate(*n.args[0], record));
    case Builtin::kDeleted:
      return false;
    case Builtin::kUser:
      // The user function receives the evaluated first argument, and its return becomes the value.
      return n.user(eval_string(*n.args[0], record));
  }
  return false;
}

// The std::get calls here rely on the parser's type checks to match each node's kind to the Value
// it produces.
Value evaluate(const Node& n, const RecordSource& record) {
  switch (n.kind) {
    case Node::Kind::kField:
      return field_value(n, record);
    case Node::Kind::kLiteral:
      return n.literal;
    case Node::Kind::kAdd:
    case Node::Kind::kSub: {
      Value a = evaluate(*n.args[0], record);
      Value b = evaluate(*n.args[1], record);
      const bool plus = n.kind == Node::Kind::kAdd;
      if (auto* sa = std::get_if<std::string>(&a)) {
        std::string& sb = std::get<std::string>(b);
        if (plus) return *sa + sb;
        // xBase "-": the left side's trailing blanks move to the end.
        const std::string_view left = trim_right(*sa);
        // For example, "AB  " - "CD" gives "ABCD  ": the result is as long as the two operands
        // together.
        return std::string(left) + sb + std::string(sa->size() - left.size(), ' ');
      }
      if (auto* na = std::get_if<Number>(&a)) {
        const Decimal& vb = std::get<Number>(b).value;
        // The result carries the node's compiled width and decimals, not those of the operands.
        return Number{plus ? na->value + vb : na->value - vb, n.width, n.decimals};
      }
      const Date da = std::get<Date>(a);
      // The difference of two dates is a whole number of days with no decimals.
      if (auto* db = std::get_if<Date>(&b)) return Number{Decimal(da - *db), n.width, 0};
      // Only the whole part of the number is used as days.
      const int days = static_cast<int>(std::get<Number>(b).value.whole());
      return plus ? da + days : da - days;
    }
    case Node::Kind::kNeg: {
      Number v = eval_number(*n.args[0], record);
      v.value = -v.value;
      return v;
    }
    case Node::Kind::kNot:
      return !std::get<bool>(evaluate(*n.args[0], record));
    case Node::Kind::kAnd:
      // && and || short-circuit, so the right operand is evaluated only when needed.
      return std::get<bool>(evaluate(*n.args[0], record)) &&
             std::get<bool>(evaluate(*n.args[1], record));
    case Node::Kind::kOr:
      return std::get<bool>(evaluate(*n.args[0], record)) ||
             std::get<bool>(evaluate(*n.args[1], record));
    case Node::Kind::kCompare:
      return compare(n.op, evaluate(*n.args[0], record), evaluate(*n.args[1], record));
    case Node::Kind::kCall:
      return call(n, record);
  }
  return false;
}

}  // namespace

// The name is upper-cased again whatever the caller passed. A second registration under the same
// name replaces the first, but only for expressions compiled afterwards.
void register_key_function(std::string name_upper, KeyFunction function) {
  std::lock_guard lock(registry_mutex);
  registry()[ascii_upper(name_upper)] = std::move(function);
}

KeyExpression::KeyExpression(std::string text, std::string canonical,
                             std::shared_ptr<const Node> root)
    : text_(std::move(text)), canonical_(std::move(canonical)), root_(std::move(root)) {}
KeyExpression::KeyExpression(const KeyExpression&) = default;
KeyExpression& KeyExpression::operator=(const KeyExpression&) = default;
KeyExpression::KeyExpression(KeyExpression&&) noexcept = default;
KeyExpression& KeyExpression::operator=(KeyExpression&&) noexcept = default;
KeyExpression::~KeyExpression() = default;

KeyExpression KeyExpression::compile(std::string_view text, const Structure& structure,
                                     std::string_view alias) {
  // Blank text is refused before lexing.
  if (trim(text).empty()) fail(text, "empty");
  Parser parser(text, structure, alias);
  NodePtr root = parser.parse();
  // Only a character key's width is bounded, to 1..256. Numeric, date and logical keys are not
  // checked here.
  if (root->type == Type::kCharacter && (root->width < 1 || root->width > 256))
    fail(text, "key width " + std::to_string(root->width) + " outside 1..256");
  // The text is kept exactly as given. The canonical form comes from the tokens after their
  // aliases were dropped.
  return KeyExpression(std::string(text), parser.canonical(), std::move(root));
}

KeyExpression KeyExpression::compile_condition(std::string_view text, const Structure& structure,
                                               std::string_view alias) {
  KeyExpression e = compile(text, structure, alias);
  // Compiles normally first, then refuses any result type other than logical.
  if (e.type() != Type::kLogical) fail(text, "a condition must be logical");
  return e;
}

std::string KeyExpression::key(const RecordSource& record) const {
  Value v = evaluate(*root_, record);
  if (auto* s = std::get_if<std::string>(&v)) {
    // Pads with blanks or cuts to the compiled width, so TRIM(NAME) on a width-10 field turns
    // "BOB" into "BOB" plus seven blanks. Every key therefore has key_size() bytes.
    s->resize(static_cast<std::size_t>(root_->width), ' ');
    return std::move(*s);
  }
  if (auto* num = std::get_if<Number>(&v))
    return num->value.to_field(root_->width, root_->decimals);
  if (auto* d = std::get_if<Date>(&v)) return d->to_dbf();
  return std::get<bool>(v) ? "T" : "F";
}

bool KeyExpression::test(const RecordSource& record) const {
  // Unlike key(), test() needs a logical root; any other type throws.
  if (root_->type != Type::kLogical)
    throw std::invalid_argument("expression \"" + text_ + "\": not a condition");
  return std::get<bool>(evaluate(*root_, record));
}

KeyExpression::Type KeyExpression::type() const {
  return root_->type;
}
int KeyExpression::key_size() const {
  // The width of the root node, which is 8 for a date and 1 for a logical.
  return root_->width;
}
int KeyExpression::key_decimals() const {
  // Non-numeric keys report 0 decimals whatever their node holds.
  return root_->type == Type::kNumeric ? root_->decimals : 0;
}
const std::string& KeyExpression::canonical() const {
  return canonical_;
}

const std::string& KeyExpression::text() const {
  return text_;
}

}  // namespace dz::xbase

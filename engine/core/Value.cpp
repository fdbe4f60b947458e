/*
 * Stores a property-list value as a type tag beside one field per kind, converts it when read, and
 * builds whole trees from XML text. parsePlist finds the top dict and hands it to parseDict, which
 * calls parseElement for each value, and that calls back for nested dicts. A false from any level
 * abandons the whole parse. Readers that return references fall back on shared empty objects, so a
 * missing key or a wrong type still gives something valid to read.
 */
#include "engine/core/Value.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Log.h"

namespace reef {
namespace {

const char* const kTag = "plist";

const ValueArray& emptyArray() {
  static const ValueArray empty;
  return empty;
}

const ValueDict& emptyDict() {
  static const ValueDict empty;
  return empty;
}

// A lookup in the null value returns the null value again, so chained lookups such as v["a"]["b"]
// work when the first key is absent. Being static, it outlives every reference handed out.
const Value& nullValue() {
  static const Value null;
  return null;
}

bool parseElement(const pugi::xml_node& node, Value& out, int depth);

bool parseDict(const pugi::xml_node& node, ValueDict& out, int depth) {
  // Children alternate <key> and a value element.
  pugi::xml_node child = node.first_child();
  while (child) {
    // Text and comments between the elements are passed over here, and again between a key and its
    // value.
    if (child.type() != pugi::node_element) {
      child = child.next_sibling();
      continue;
    }
    if (std::strcmp(child.name(), "key") != 0) {
      logWarn(kTag, "expected <key> in <dict>, found <%s>", child.name());
      return false;
    }
    const std::string key = child.child_value();
    // The next element is taken as the value whatever its name, so two <key> elements in a row
    // fail in parseElement as an unknown element.
    pugi::xml_node valueNode = child.next_sibling();
    while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
    if (!valueNode) {
      logWarn(kTag, "key \"%s\" has no value", key.c_str());
      return false;
    }
    Value value;
    if (!parseElement(valueNode, value, depth + 1)) return false;
    // When a key occurs twice, the later value replaces the earlier one.
    out[key] = std::move(value);
    child = valueNode.next_sibling();
  }
  return true;
}

// The tag name picks the kind. Each level of dict or array adds one to depth: the top dict is 0,
// its values are 1, and an element at 65 is refused.
bool parseElement(const pugi::xml_node& node, Value& out, int depth) {
  // Deep nesting only comes from a hostile file; refuse it before the stack does.
  if (depth > 64) {
    logWarn(kTag, "nesting too deep");
    return false;
  }
  const char* name = node.name();
  // mutableDict turns out into a dict before any child is read, so an empty <dict/> gives an empty
  // dict and not null. Arrays work the same way.
  if (std::strcmp(name, "dict") == 0) return parseDict(node, out.mutableDict(), depth);
  if (std::strcmp(name, "array") == 0) {
    ValueArray& array = out.mutableArray();
    for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element) continue;
      Value element;
      if (!parseElement(item, element, depth + 1)) return false;
      array.push_back(std::move(element));
    }
    return true;
  }
  if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
    // Dates and data stay as the text found in the file; base64 is not decoded here.
    out = Value(std::string(node.child_value()));
    return true;
  }
  if (std::strcmp(name, "integer") == 0) {
    // strtoll stops at the first character that does not fit, so "12abc" gives 12 and plain words
    // give 0; numbers out of range clamp to the nearest limit.
    out = Value(static_cast<int64_t>(std::strtoll(node.child_value(), nullptr, 10)));
    return true;
  }
  if (std::strcmp(name, "real") == 0) {
    out = Value(std::strtod(node.child_value(), nullptr));
    return true;
  }
  if (std::strcmp(name, "true") == 0) {
    out = Value(true);
    return true;
  }
  if (std::strcmp(name, "false") == 0) {
    out = Value(false);
    return true;
  }
  logWarn(kTag, "unknown element <%s>", name);
  return false;
}

}  // namespace

Value::Value(bool b) : type_(Type::Bool), bool_(b) {}
Value::Value(int i) : type_(Type::Int), int_(i) {}
Value::Value(int64_t i) : type_(Type::Int), int_(i) {}
Value::Value(double d) : type_(Type::Real), real_(d) {}
// Without this overload a string literal would pick the bool constructor, because pointer to bool
// is a built-in conversion. A null pointer becomes an empty string.
Value::Value(const char* s) : type_(Type::String), string_(s != nullptr ? s : "") {}
Value::Value(std::string s) : type_(Type::String), string_(std::move(s)) {}
// Array and dict contents live behind a pointer that is set along with the tag. A moved-from array
// or dict keeps its tag but loses that pointer, so assign it a new value before reading it.
Value::Value(ValueArray a) : type_(Type::Array), array_(std::make_unique<ValueArray>(std::move(a))) {}
Value::Value(ValueDict d) : type_(Type::Dict), dict_(std::make_unique<ValueDict>(std::move(d))) {}

// Copies are deep: nested arrays and dicts are cloned in turn, so the two trees share nothing.
Value::Value(const Value& other)
    : type_(other.type_),
      bool_(other.bool_),
      int_(other.int_),
      real_(other.real_),
      string_(other.string_),
      array_(other.array_ ? std::make_unique<ValueArray>(*other.array_) : nullptr),
      dict_(other.dict_ ? std::make_unique<ValueDict>(*other.dict_) : nullptr) {}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // The copy is complete before the old content goes. That keeps v = v["a"] valid, where the
    // source lives inside the target, and leaves the target unchanged if copying throws.
    Value copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Value::~Value() = default;

bool Value::asBool() const {
  switch (type_) {
    case Type::Bool:
      return bool_;
    case Type::Int:
      return int_ != 0;
    case Type::Real:
      return real_ != 0.0;
    case Type::String:
      // Text counts as true when it is "true" or "yes" in any letter case, or starts with a
      // non-zero integer: "2x" is true, "0.5" is false because atoi reads 0.
      return strcasecmp(string_.c_str(), "true") == 0 || strcasecmp(string_.c_str(), "yes") == 0 ||
             std::atoi(string_.c_str()) != 0;
    default:
      return false;
  }
}

int64_t Value::asInt64() const {
  switch (type_) {
    case Type::Bool:
      return bool_ ? 1 : 0;
    case Type::Int:
      return int_;
    case Type::Real:
      // A file's NaN or 1e300 has no integer; converting it anyway is undefined behaviour.
      if (!(real_ == real_)) return 0;
      // As a double this limit rounds up to 2^63, the first value that does not fit, hence the >=.
      // What passes both checks is cut toward zero: -2.7 gives -2.
      if (real_ >= 9223372036854775807.0) return INT64_MAX;
      if (real_ <= -9223372036854775808.0) return INT64_MIN;
      return static_cast<int64_t>(real_);
    case Type::String:
      return std::strtoll(string_.c_str(), nullptr, 10);
    default:
      return 0;
  }
}

int Value::asInt() const {
  const int64_t wide = asInt64();
  // Values outside 32 bits clamp instead of wrapping: 3000000000 gives 2147483647.
  return wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : static_cast<int>(wide);
}

double Value::asDouble() const {
  switch (type_) {
    case Type::Bool:
      return bool_ ? 1.0 : 0.0;
    case Type::Int:
      return static_cast<double>(int_);
    case Type::Real:
      return real_;
    case Type::String:
      return std::strtod(string_.c_str(), nullptr);
    default:
      return 0.0;
  }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
  switch (type_) {
    case Type::Bool:
      return bool_ ? "true" : "false";
    case Type::Int:
      return std::to_string(int_);
    case Type::Real: {
      char text[32];
      // Seventeen significant digits are enough to read the same double back, at the price of 0.1
      // printing as 0.10000000000000001.
      std::snprintf(text, sizeof text, "%.17g", real_);
      return text;
    }
    case Type::String:
      return string_;
    default:
      return "";
  }
}

const ValueArray& Value::asArray() const { return type_ == Type::Array ? *array_ : emptyArray(); }

const ValueDict& Value::asDict() const { return type_ == Type::Dict ? *dict_ : emptyDict(); }

const Value& Value::operator[](const std::string& key) const {
  if (type_ != Type::Dict) return nullValue();
  // find is used because the map's own [] would insert missing keys, which a const read must not
  // do.
  const auto it = dict_->find(key);
  return it != dict_->end() ? it->second : nullValue();
}

ValueArray& Value::mutableArray() {
  // Any other kind of content is dropped here; an existing array is returned as it stands, so
  // repeated calls keep adding to it.
  if (type_ != Type::Array) *this = Value(ValueArray{});
  return *array_;
}

ValueDict& Value::mutableDict() {
  if (type_ != Type::Dict) *this = Value(ValueDict{});
  return *dict_;
}

bool parsePlist(const std::string& xml, ValueDict& out) {
  out.clear();
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
  if (!result) {
    logWarn(kTag, "not XML: %s at offset %td", result.description(), result.offset);
    return false;
  }
  pugi::xml_node root = doc.child("plist");
  if (!root) root = doc.document_element();  // tolerate a bare <dict> document
  // The top dict is either the root itself or the root's first <dict> child.
  pugi::xml_node top = std::strcmp(root.name(), "dict") == 0 ? root : root.child("dict");
  if (!top) {
    logWarn(kTag, "no top-level <dict>");
    return false;
  }
  // Parsing fills a separate dict, so a failure halfway leaves out empty and not half filled.
  ValueDict parsed;
  if (!parseDict(top, parsed, 0)) return false;
  out = std::move(parsed);
  return true;
}

}  // namespace reef

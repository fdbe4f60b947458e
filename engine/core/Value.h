#pragma once
// A property-list value: null, bool, int, real, string, array or dict (ordered by key).
// Reading never fails: asking for another type than the value holds converts where that
// is meaningful (numbers and their text) and gives zero or empty otherwise.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reef {

class Value;
using ValueArray = std::vector<Value>;
using ValueDict = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { Null, Bool, Int, Real, String, Array, Dict };

  Value() = default;
  explicit Value(bool b);
  explicit Value(int i);
  explicit Value(int64_t i);
  explicit Value(double d);
  explicit Value(const char* s);
  explicit Value(std::string s);
  explicit Value(ValueArray a);
  explicit Value(ValueDict d);

  Value(const Value& other);
  Value(Value&& other) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept = default;
  ~Value();

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }

  bool asBool() const;
  int asInt() const;
  int64_t asInt64() const;
  float asFloat() const;
  double asDouble() const;
  std::string asString() const;
  const ValueArray& asArray() const;  // an empty array unless this is an array
  const ValueDict& asDict() const;    // an empty dict unless this is a dict

  // Member of a dict; a null value when absent or when this is not a dict.
  const Value& operator[](const std::string& key) const;

  // For builders (parsers, tests): turns this value into an array / dict if it is not one.
  ValueArray& mutableArray();
  ValueDict& mutableDict();

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  int64_t int_ = 0;
  double real_ = 0.0;
  std::string string_;
  std::unique_ptr<ValueArray> array_;
  std::unique_ptr<ValueDict> dict_;
};

// Apple-style XML property list whose top level is a <dict>. False on any error (logged
// with the reason); out is then left empty.
bool parsePlist(const std::string& xml, ValueDict& out);

}  // namespace reef

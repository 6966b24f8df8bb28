// Reading a round record with every field checked against what a round can be, and writing it.
#include "app/files/RoundRecord.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/store/AtomicFile.h"

namespace {

using Json = nlohmann::json;

// The first problem found, with the path of the value it is in.
class Problem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws a Problem that Parse catches, so the readers below need no error returns and stop at the
// first bad value. Being noreturn is also what lets InputKind end on a call to it without a
// return.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Problem(where + ": " + what); }

// Returns a reference into the parsed document, valid only while that document lives. `where`
// names the enclosing object, since a missing key has no path of its own. Only keys asked for are
// looked at, so extra ones in the text pass unnoticed.
const Json& Member(const Json& object, const char* key, const std::string& where) {
  auto found = object.find(key);
  if (found == object.end()) Fail(where, std::string("no \"") + key + "\"");
  return *found;
}

std::string Path(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

// Both bounds are inclusive, and callers rely on them to make their narrowing casts lossless. A
// number written with a fraction or exponent, such as 60.0, is stored as floating point and
// refused.
int64_t Integer(const Json& value, const std::string& where, int64_t low, int64_t high) {
  if (!value.is_number_integer()) Fail(where, "not a whole number");
  // Values above INT64_MAX are held unsigned and would turn negative if read as int64_t. They are
  // clamped instead, so 2^63 is compared, and reported, as 9223372036854775807.
  int64_t number = value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                       ? INT64_MAX
                       : value.get<int64_t>();
  if (number < low || number > high)
    Fail(where, std::to_string(number) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  return number;
}

bool Boolean(const Json& value, const std::string& where) {
  if (!value.is_boolean()) Fail(where, "not true or false");
  return value.get<bool>();
}

// Canvas pixels; a press in the window's letterbox bars, or aimed at a piece still dropping in
// from above, lies off the canvas, but never this far.
constexpr double kFarthestPixels = 100000;

float Coordinate(const Json& value, const std::string& where) {
  if (!value.is_number()) Fail(where, "not a number");
  double number = value.get<double>();
  // NaN compares false with everything, so the distance test alone would let it through.
  if (!std::isfinite(number) || std::abs(number) > kFarthestPixels)
    Fail(where, "more than " + std::to_string(static_cast<int>(kFarthestPixels)) + " pixels off the canvas");
  return static_cast<float>(number);
}

// Checks the kind and length of a list before its caller loops over it, then hands the same value
// back so that the call can be used in place.
const Json& Array(const Json& value, const std::string& where, size_t maxSize) {
  if (!value.is_array()) Fail(where, "not a list");
  if (value.size() > maxSize) Fail(where, "more than " + std::to_string(maxSize) + " entries");
  return value;
}

// Comparing a JSON value that is not a string with these words is simply unequal, so a number or
// null also ends at Fail.
RoundInput::Kind InputKind(const Json& value, const std::string& where) {
  if (value == "press") return RoundInput::Kind::Press;
  if (value == "release") return RoundInput::Kind::Release;
  if (value == "move") return RoundInput::Kind::Move;
  if (value == "back") return RoundInput::Kind::Back;
  Fail(where, "not press, release, move or back");
}

// These words must match the ones InputKind accepts, or a record written by ToJson could not be
// read again.
const char* InputKindName(RoundInput::Kind kind) {
  switch (kind) {
    case RoundInput::Kind::Press: return "press";
    case RoundInput::Kind::Release: return "release";
    case RoundInput::Kind::Move: return "move";
    case RoundInput::Kind::Back: return "back";
  }
  return "back";
}

void ReadBoosts(const Json& boosts, RoundRecord& record) {
  if (!boosts.is_object()) Fail("boosts", "not an object");
  record.x2 = Boolean(Member(boosts, "x2", "boosts"), "boosts.x2");
  record.timeBoost = static_cast<int32_t>(Integer(Member(boosts, "time", "boosts"), "boosts.time", 0, 25));
  // The range check alone would let 15 through; the level's extra time comes in just these three
  // amounts.
  if (record.timeBoost != 0 && record.timeBoost != 10 && record.timeBoost != 25)
    Fail("boosts.time", std::to_string(record.timeBoost) + " is not 0, 10 or 25");
}

// Needs record.steps already read and checked, because it bounds both the length of the list and
// every step in it.
void ReadInputs(const Json& inputs, RoundRecord& record) {
  // Four a step at most (a release, a press, a move and the back key) is more than a hand makes.
  Array(inputs, "inputs", static_cast<size_t>(record.steps) * 4);
  // Steps may repeat but not go back: 5, 5, 4 fails at the third entry with "inputs[2]: step 4
  // comes after step 5".
  int64_t lastStep = 1;
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string where = "inputs[" + std::to_string(i) + "]";
    const Json& entry = Array(inputs[i], where, 4);
    // Must come before entry[0] and entry[1] are touched, since indexing a const JSON array past
    // its end is undefined.
    if (entry.size() < 2) Fail(where, "not [step, kind, ...]");
    RoundInput input;
    input.step = Integer(entry[0], where + "[0]", 1, record.steps);
    if (input.step < lastStep) Fail(where, "step " + std::to_string(input.step) + " comes after step " + std::to_string(lastStep));
    lastStep = input.step;
    input.kind = InputKind(entry[1], where + "[1]");
    // Back carries no position, so it has two values and the others four. An entry of three gets
    // past the earlier length checks and is refused here.
    size_t wanted = input.kind == RoundInput::Kind::Back ? 2 : 4;
    if (entry.size() != wanted) Fail(where, std::string(InputKindName(input.kind)) + " takes " + std::to_string(wanted) + " values");
    if (wanted == 4) {
      input.x = Coordinate(entry[2], where + "[2]");
      input.y = Coordinate(entry[3], where + "[3]");
    }
    record.inputs.push_back(input);
  }
}

// Also needs record.steps first. Readings have strictly rising steps within 1..steps, so a valid
// list can never be longer than the number of steps.
void ReadClock(const Json& clock, RoundRecord& record) {
  Array(clock, "clock", static_cast<size_t>(record.steps));
  if (clock.empty()) Fail("clock", "no reading at step 1");
  // Starting at 0 lets the first reading be at step 1; after that an equal step is refused, unlike
  // in the inputs.
  int64_t lastStep = 0;
  for (size_t i = 0; i < clock.size(); ++i) {
    std::string where = "clock[" + std::to_string(i) + "]";
    const Json& entry = Array(clock[i], where, 2);
    if (entry.size() != 2) Fail(where, "not [step, second of the day]");
    RoundClockReading reading;
    reading.step = Integer(entry[0], where + "[0]", 1, record.steps);
    if (i == 0 && reading.step != 1) Fail(where, "the first reading is not at step 1");
    if (reading.step <= lastStep) Fail(where, "step " + std::to_string(reading.step) + " does not come after step " + std::to_string(lastStep));
    lastStep = reading.step;
    // Seconds are not compared with the reading before, so a round played across midnight may go
    // from 86399 to 0.
    reading.secondOfDay = static_cast<int32_t>(Integer(entry[1], where + "[1]", 0, 86399));
    record.clock.push_back(reading);
  }
}

void ReadResult(const Json& result, RoundRecord& record) {
  if (!result.is_object()) Fail("result", "not an object");
  record.result.score = static_cast<int32_t>(Integer(Member(result, "score", "result"), "result.score", 0, INT32_MAX));
  // An empty list is accepted, and so are one or two counts.
  const Json& counts = Array(Member(result, "counts", "result"), "result.counts", 2);
  for (size_t i = 0; i < counts.size(); ++i)
    record.result.counts.push_back(static_cast<int32_t>(Integer(counts[i], "result.counts[" + std::to_string(i) + "]", 0, INT32_MAX)));
  record.result.completed = Boolean(Member(result, "completed", "result"), "result.completed");
}

// Fills the record field by field and leaves it half filled when a check throws; Parse clears it
// then.
void Read(const Json& json, RoundRecord& record) {
  if (!json.is_object()) Fail("record", "not a JSON object");
  const Json& format = Member(json, "format", "record");
  // Checked before the other fields, so a record of another format is reported as such and not by
  // some field that differs.
  if (format != RoundRecord::kFormat) Fail("format", std::string("not \"") + RoundRecord::kFormat + "\"");
  record.level = static_cast<int32_t>(Integer(Member(json, "level", "record"), "level", 1, RoundRecord::kMaxLevel));
  record.seed = static_cast<uint32_t>(Integer(Member(json, "seed", "record"), "seed", 0, UINT32_MAX));
  ReadBoosts(Member(json, "boosts", "record"), record);
  record.quickStart = Boolean(Member(json, "quickStart", "record"), "quickStart");
  // Has to stay ahead of ReadInputs and ReadClock: the record starts with steps at 0, which would
  // make their length limits 0.
  record.steps = Integer(Member(json, "steps", "record"), "steps", 1, RoundRecord::kMaxSteps);
  ReadInputs(Member(json, "inputs", "record"), record);
  ReadClock(Member(json, "clock", "record"), record);
  ReadResult(Member(json, "result", "record"), record);
}

}  // namespace

bool RoundRecord::Parse(std::string_view text, RoundRecord& record, std::string& error) {
  // The readers append to the lists, so a record used before must be emptied or its old inputs
  // would stay in front.
  record = RoundRecord{};
  // With exceptions off, malformed text gives a discarded value instead of a throw.
  Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    error = "not JSON";
    return false;
  }
  try {
    Read(json, record);
  } catch (const Problem& problem) {
    error = problem.what();
    record = RoundRecord{};
    return false;
  }
  return true;
}

// The early failures leave `record` as it was, while a failure inside Parse leaves it at its
// defaults.
bool RoundRecord::Load(const std::filesystem::path& file, RoundRecord& record, std::string& error) {
  std::error_code code;
  auto status = std::filesystem::status(file, code);
  if (code || !std::filesystem::exists(status)) {
    error = "round record " + file.string() + ": no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "round record " + file.string() + ": not a regular file";
    return false;
  }
  // Checked before the file is opened. The limit is 4,194,304 bytes, and a file of exactly that
  // size is still read.
  if (std::filesystem::file_size(file, code) > kMaxBytes) {
    error = "round record " + file.string() + ": larger than 4 MB, not read";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    error = "round record " + file.string() + ": cannot be read";
    return false;
  }
  if (!Parse(text.str(), record, error)) {
    // Puts the file in front of Parse's message, as in "round record a.json: level: 0 is outside
    // 1..1000".
    error = "round record " + file.string() + ": " + error;
    return false;
  }
  return true;
}

// Writes the fields without checking them. A default record, with 0 steps and no clock reading,
// gives JSON that Parse refuses.
std::string RoundRecord::ToJson() const {
  Json inputList = Json::array();
  for (const RoundInput& input : inputs) {
    // A braced list becomes a JSON object only if each element is a pair starting with a string;
    // the leading number keeps this one an array.
    Json entry = {input.step, InputKindName(input.kind)};
    if (input.kind != RoundInput::Kind::Back) {
      // Floats widen to doubles exactly, and the shortest text of such a double reads back as
      // the same float: a replay presses the very pixel the round saw.
      entry.push_back(static_cast<double>(input.x));
      entry.push_back(static_cast<double>(input.y));
    }
    inputList.push_back(std::move(entry));
  }
  Json clockList = Json::array();
  for (const RoundClockReading& reading : clock) clockList.push_back({reading.step, reading.secondOfDay});
  // The ordered type keeps the top-level keys in the order written here, where plain Json would
  // sort them by name.
  nlohmann::ordered_json json = {
      {"format", kFormat},
      {"level", level},
      {"seed", seed},
      {"boosts", {{"x2", x2}, {"time", timeBoost}}},
      {"quickStart", quickStart},
      {"steps", steps},
      {"inputs", std::move(inputList)},
      {"clock", std::move(clockList)},
      {"result", {{"score", result.score}, {"counts", result.counts}, {"completed", result.completed}}},
  };
  return json.dump();
}

bool RoundRecord::Save(const std::filesystem::path& file, std::string& error) const {
  std::string text = ToJson() + "\n";
  // The span only views `text`, which therefore has to outlive the Replace call.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (platform::AtomicFile::Replace(file, bytes, error)) return true;
  // The right side is built before the assignment, so the reason Replace left in `error` is kept
  // at the end of the message.
  error = "cannot write the round record " + file.string() + ": " + error;
  return false;
}

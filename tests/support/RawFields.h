#pragma once
// A 32-bit field of a stored record read or set as its bytes stand, past
// every check of the calls: how tests damage one link.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FileLayout.h"
#include "ORV3.h"

namespace rawfields {

inline std::int32_t Get(ORV3& engine, orv::RecordKind kind, std::int32_t r, int at) {
  std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
  EXPECT_EQ(engine.Records().ReadRaw(kind, r, bytes.data()), 1);
  return orv::GetI32(bytes.data() + at);
}

inline void Set(ORV3& engine, orv::RecordKind kind, std::int32_t r, int at, std::int32_t value) {
  std::vector<std::uint8_t> bytes(orv::LayoutOf(kind).size);
  ASSERT_EQ(engine.Records().ReadRaw(kind, r, bytes.data()), 1);
  orv::PutI32(bytes.data() + at, value);
  ASSERT_TRUE(engine.Records().WriteRaw(kind, r, bytes.data()));
}

}  // namespace rawfields

# Build-time values that the game and the asset generator must agree on.
# Each has exactly one definition here; override on the cmake command line.
set(FISH_MASK_BYTE "0x5A" CACHE STRING "XOR mask of the scrambled-text codec (tables and stored values)")
set(FISH_POSITION_KEY "r7Kq2Lm9Xw4Tz8Pb3Nc6" CACHE STRING "20-character key of the position-keyed codec")
set(FISH_ANALYTICS_KEY "5f3c9a1e7b2d4c6a8e0f1b3d" CACHE STRING "Analytics app key (24 hexadecimal digits)")
set(FISH_ANALYTICS_CHANNEL "google_pelmo" CACHE STRING "Analytics channel name")
set(FISH_PAY_NOTIFY_BASE "http://127.0.0.1:8080" CACHE STRING "Base address of the payment notification server")

string(LENGTH "${FISH_POSITION_KEY}" _fish_key_len)
if(NOT _fish_key_len EQUAL 20)
  message(FATAL_ERROR "FISH_POSITION_KEY must be exactly 20 characters")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)

// Symbolic names of device and texture-loading result codes, for log lines and message boxes.
//
// Result codes are 32-bit values in the classic device convention: negative means failure. The graphics
// device and the texture loader report their failures with these codes so that every failure line in the
// log names its cause the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using ResultCode = std::int32_t;

namespace result {
inline constexpr ResultCode kOk = 0;
inline constexpr ResultCode kNotImplemented = static_cast<ResultCode>(0x80004001u);    // "E_NOTIMPL"
inline constexpr ResultCode kFail = static_cast<ResultCode>(0x80004005u);              // "E_FAIL"
inline constexpr ResultCode kOutOfMemory = static_cast<ResultCode>(0x8007000Eu);       // "E_OUTOFMEMORY"
inline constexpr ResultCode kInvalidArgument = static_cast<ResultCode>(0x80070057u);   // "E_INVALIDARG"
inline constexpr ResultCode kNotFound = static_cast<ResultCode>(0x88760866u);          // "D3DERR_NOTFOUND"
inline constexpr ResultCode kNotAvailable = static_cast<ResultCode>(0x8876086Au);      // "D3DERR_NOTAVAILABLE"
inline constexpr ResultCode kInvalidCall = static_cast<ResultCode>(0x8876086Cu);       // "D3DERR_INVALIDCALL"
inline constexpr ResultCode kDeviceLost = static_cast<ResultCode>(0x88760868u);        // "D3DERR_DEVICELOST"
inline constexpr ResultCode kOutOfVideoMemory = static_cast<ResultCode>(0x8876017Cu);  // "D3DERR_OUTOFVIDEOMEMORY"
inline constexpr ResultCode kInvalidData = static_cast<ResultCode>(0x88760B59u);       // "D3DXERR_INVALIDDATA"
}  // namespace result

// Writes the symbolic name of code into buffer (at most size - 1 characters and a terminating zero; size is
// capped at 256). A code without a name gives "Unrecognized error: 0x%0.8x". Returns buffer.
char* GetResultName(ResultCode code, char* buffer, std::size_t size);

// The same as a string.
std::string ResultName(ResultCode code);

// Result-code name table; see result_name.h.
#include "graphics/result_name.h"

#include <cstdio>
#include <cstring>

namespace {

// The code is unsigned so that values from 0x80000000 up can be written in hex without a narrowing
// conversion. The names are string literals and need no freeing.
struct NamedCode {
    std::uint32_t code;
    const char* name;
};

// Device result codes are 0x8876xxxx; the low 16 bits are the code number.
constexpr NamedCode kNames[] = {
    {0x00000000u, "S_OK"},
    {0x00000001u, "S_FALSE"},
    {0x80004001u, "E_NOTIMPL"},
    {0x80004002u, "E_NOINTERFACE"},
    {0x80004003u, "E_POINTER"},
    {0x80004005u, "E_FAIL"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070057u, "E_INVALIDARG"},
    {0x88760818u, "D3DERR_WRONGTEXTUREFORMAT"},
    {0x88760819u, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {0x8876081Au, "D3DERR_UNSUPPORTEDCOLORARG"},
    {0x8876081Bu, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {0x8876081Cu, "D3DERR_UNSUPPORTEDALPHAARG"},
    {0x8876081Du, "D3DERR_TOOMANYOPERATIONS"},
    {0x8876081Eu, "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {0x8876081Fu, "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {0x88760821u, "D3DERR_CONFLICTINGRENDERSTATE"},
    {0x88760822u, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {0x88760826u, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {0x88760827u, "D3DERR_DRIVERINTERNALERROR"},
    {0x88760866u, "D3DERR_NOTFOUND"},
    {0x88760867u, "D3DERR_MOREDATA"},
    {0x88760868u, "D3DERR_DEVICELOST"},
    {0x88760869u, "D3DERR_DEVICENOTRESET"},
    {0x8876086Au, "D3DERR_NOTAVAILABLE"},
    {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x8876086Bu, "D3DERR_INVALIDDEVICE"},
    {0x8876086Cu, "D3DERR_INVALIDCALL"},
    {0x8876086Du, "D3DERR_DRIVERINVALIDCALL"},
    {0x88760B54u, "D3DXERR_CANNOTMODIFYINDEXBUFFER"},
    {0x88760B55u, "D3DXERR_INVALIDMESH"},
    {0x88760B56u, "D3DXERR_CANNOTATTRSORT"},
    {0x88760B57u, "D3DXERR_SKINNINGNOTSUPPORTED"},
    {0x88760B58u, "D3DXERR_TOOMANYINFLUENCES"},
    {0x88760B59u, "D3DXERR_INVALIDDATA"},
    {0x88760B5Au, "D3DXERR_LOADEDMESHASNODATA"},
};

}  // namespace

// Searches the table from the front, so its order does not matter for distinct codes; with a
// duplicate the earlier entry would win.
char* GetResultName(ResultCode code, char* buffer, std::size_t size)
{
    // Nothing can be written here, not even the terminating zero. A size of 1 passes and gives an
    // empty text.
    if (buffer == nullptr || size == 0) {
        return buffer;
    }
    if (size > 256) {
        size = 256;
    }
    // The cast keeps the bit pattern: kFail is -2147467259 as a signed value and becomes
    // 0x80004005, which matches the table and prints as eight hex digits.
    const auto bits = static_cast<std::uint32_t>(code);
    for (const NamedCode& named : kNames) {
        if (named.code == bits) {
            std::snprintf(buffer, size, "%s", named.name);
            return buffer;
        }
    }
    // Code 2, for instance, gives "Unrecognized error: 0x00000002". That is 30 characters, so a
    // buffer under 31 bytes receives a shortened text.
    std::snprintf(buffer, size, "Unrecognized error: 0x%.8x", bits);
    return buffer;
}

std::string ResultName(ResultCode code)
{
    char buffer[256];
    // The text is copied into the returned string before the local buffer goes away.
    return GetResultName(code, buffer, sizeof buffer);
}

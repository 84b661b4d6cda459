// The extended values nearest to the powers of ten that number texts scale by, rounded to
// nearest (ties to even) on a 64-bit significand, as raw bits. A power 10^k with k below 5120
// is applied as up to three factors: kPowerOfTen[k mod 32], kPowerOfTenBy32[(k div 32) mod 16]
// and kPowerOfTenBy512[k div 512]. Entries up to 10^27 are exact; the rest are rounded.
#pragma once

#include <cstdint>

#include "calc/x87/Format.h"

namespace calc::x87 {

// 10^k for k = 0..31.
inline constexpr Extended kPowerOfTen[32] = {
    Extended{0x3FFF, 0x8000000000000000u},  // 10^0
    Extended{0x4002, 0xA000000000000000u},  // 10^1
    Extended{0x4005, 0xC800000000000000u},  // 10^2
    Extended{0x4008, 0xFA00000000000000u},  // 10^3
    Extended{0x400C, 0x9C40000000000000u},  // 10^4
    Extended{0x400F, 0xC350000000000000u},  // 10^5
    Extended{0x4012, 0xF424000000000000u},  // 10^6
    Extended{0x4016, 0x9896800000000000u},  // 10^7
    Extended{0x4019, 0xBEBC200000000000u},  // 10^8
    Extended{0x401C, 0xEE6B280000000000u},  // 10^9
    Extended{0x4020, 0x9502F90000000000u},  // 10^10
    Extended{0x4023, 0xBA43B74000000000u},  // 10^11
    Extended{0x4026, 0xE8D4A51000000000u},  // 10^12
    Extended{0x402A, 0x9184E72A00000000u},  // 10^13
    Extended{0x402D, 0xB5E620F480000000u},  // 10^14
    Extended{0x4030, 0xE35FA931A0000000u},  // 10^15
    Extended{0x4034, 0x8E1BC9BF04000000u},  // 10^16
    Extended{0x4037, 0xB1A2BC2EC5000000u},  // 10^17
    Extended{0x403A, 0xDE0B6B3A76400000u},  // 10^18
    Extended{0x403E, 0x8AC7230489E80000u},  // 10^19
    Extended{0x4041, 0xAD78EBC5AC620000u},  // 10^20
    Extended{0x4044, 0xD8D726B7177A8000u},  // 10^21
    Extended{0x4048, 0x878678326EAC9000u},  // 10^22
    Extended{0x404B, 0xA968163F0A57B400u},  // 10^23
    Extended{0x404E, 0xD3C21BCECCEDA100u},  // 10^24
    Extended{0x4052, 0x84595161401484A0u},  // 10^25
    Extended{0x4055, 0xA56FA5B99019A5C8u},  // 10^26
    Extended{0x4058, 0xCECB8F27F4200F3Au},  // 10^27
    Extended{0x405C, 0x813F3978F8940984u},  // 10^28
    Extended{0x405F, 0xA18F07D736B90BE5u},  // 10^29
    Extended{0x4062, 0xC9F2C9CD04674EDFu},  // 10^30
    Extended{0x4065, 0xFC6F7C4045812296u},  // 10^31
};

// 10^(32 * j) for j = 0..15.
inline constexpr Extended kPowerOfTenBy32[16] = {
    Extended{0x3FFF, 0x8000000000000000u},  // 10^0
    Extended{0x4069, 0x9DC5ADA82B70B59Eu},  // 10^32
    Extended{0x40D3, 0xC2781F49FFCFA6D5u},  // 10^64
    Extended{0x413D, 0xEFB3AB16C59B14A3u},  // 10^96
    Extended{0x41A8, 0x93BA47C980E98CE0u},  // 10^128
    Extended{0x4212, 0xB616A12B7FE617AAu},  // 10^160
    Extended{0x427C, 0xE070F78D3927556Bu},  // 10^192
    Extended{0x42E7, 0x8A5296FFE33CC930u},  // 10^224
    Extended{0x4351, 0xAA7EEBFB9DF9DE8Eu},  // 10^256
    Extended{0x43BB, 0xD226FC195C6A2F8Cu},  // 10^288
    Extended{0x4426, 0x81842F29F2CCE376u},  // 10^320
    Extended{0x4490, 0x9FA42700DB900AD2u},  // 10^352
    Extended{0x44FA, 0xC4C5E310AEF8AA17u},  // 10^384
    Extended{0x4564, 0xF28A9C07E9B09C59u},  // 10^416
    Extended{0x45CF, 0x957A4AE1EBF7F3D4u},  // 10^448
    Extended{0x4639, 0xB83ED8DC0795A262u},  // 10^480
};

// 10^(512 * i) for i = 0..9.
inline constexpr Extended kPowerOfTenBy512[10] = {
    Extended{0x3FFF, 0x8000000000000000u},  // 10^0
    Extended{0x46A3, 0xE319A0AEA60E91C7u},  // 10^512
    Extended{0x4D48, 0xC976758681750C17u},  // 10^1024
    Extended{0x53ED, 0xB2B8353B3993A7E4u},  // 10^1536
    Extended{0x5A92, 0x9E8B3B5DC53D5DE5u},  // 10^2048
    Extended{0x6137, 0x8CA554C020A1F0A6u},  // 10^2560
    Extended{0x67DB, 0xF9895D25D88B5A8Bu},  // 10^3072
    Extended{0x6E80, 0xDD5DC8A2BF27F3F8u},  // 10^3584
    Extended{0x7525, 0xC46052028A20979Bu},  // 10^4096
    Extended{0x7BCA, 0xAE3511626ED559F0u},  // 10^4608
};

// Where the decades begin among the values with exponent field 0, which are s * 2^-16445 for
// their significand s: x >= 10^n exactly when s >= kDecadeStartsInFieldZero[n + 4950], that is
// ceil(10^n * 2^16445), for n = -4950 to -4932. Every such value lies below 10^-4931 and at or
// above 10^-4951.
inline constexpr int kLowestDecadeInFieldZero = -4950;
inline constexpr std::uint64_t kDecadeStartsInFieldZero[19] = {
    0x0000000000000003u,  // 10^-4950
    0x000000000000001Cu,  // 10^-4949
    0x0000000000000113u,  // 10^-4948
    0x0000000000000AB8u,  // 10^-4947
    0x0000000000006B2Au,  // 10^-4946
    0x0000000000042F9Eu,  // 10^-4945
    0x000000000029DC27u,  // 10^-4944
    0x0000000001A2997Du,  // 10^-4943
    0x000000001059FEDEu,  // 10^-4942
    0x00000000A383F4A4u,  // 10^-4941
    0x0000000663278E63u,  // 10^-4940
    0x0000003FDF8B8FD6u,  // 10^-4939
    0x0000027EBB739E53u,  // 10^-4938
    0x000018F352842F3Du,  // 10^-4937
    0x0000F9813929D85Bu,  // 10^-4936
    0x0009BF0C3BA2738Cu,  // 10^-4935
    0x0061767A54588371u,  // 10^-4934
    0x03CEA0C74B752265u,  // 10^-4933
    0x261247C8F29357F1u,  // 10^-4932
};

// Whether x < 10^power exactly, for a positive finite x with exponent field 0 to 0x7FFE and a
// power below zero.
bool IsBelowPowerOfTen(Extended x, int power);

}  // namespace calc::x87

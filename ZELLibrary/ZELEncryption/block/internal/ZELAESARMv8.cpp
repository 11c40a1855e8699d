// The ARMv8 instructions split a round differently from FIPS-197: AESE is AddRoundKey, ShiftRows and
// SubBytes, AESMC is MixColumns. So round r (r < rounds - 1) is AESMC(AESE(state, key r)), the
// last-but-one key goes in with the last AESE, and the last key is a plain xor. Decryption is the
// same with AESD and AESIMC over the equivalent inverse cipher's keys, the layout AESDEC takes on x86.
#include "ZELAESARMv8.h"

#include <arm_neon.h>

namespace ZEL {
namespace ZELEncryption {
namespace armv8 {

namespace {

constexpr int kMaxRounds = 14;
constexpr std::size_t kLanes = 4;  // blocks in flight: covers AESE's latency on current cores

struct Schedule {
    uint8x16_t keys[kMaxRounds + 1];
    int rounds;
    Schedule(const std::uint32_t* roundKeys, int count) : rounds(count) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(roundKeys);
        for (int r = 0; r <= rounds; ++r) keys[r] = vld1q_u8(bytes + 16 * r);
    }
};

uint8x16_t encrypt(const Schedule& s, uint8x16_t state) {
    for (int r = 0; r < s.rounds - 1; ++r) state = vaesmcq_u8(vaeseq_u8(state, s.keys[r]));
    return veorq_u8(vaeseq_u8(state, s.keys[s.rounds - 1]), s.keys[s.rounds]);
}

uint8x16_t decrypt(const Schedule& s, uint8x16_t state) {
    for (int r = 0; r < s.rounds - 1; ++r) state = vaesimcq_u8(vaesdq_u8(state, s.keys[r]));
    return veorq_u8(vaesdq_u8(state, s.keys[s.rounds - 1]), s.keys[s.rounds]);
}

// Four independent blocks round by round, so that their instructions overlap.
template <bool Inverse>
void cryptLanes(const Schedule& s, uint8x16_t (&state)[kLanes]) {
    for (int r = 0; r < s.rounds - 1; ++r)
        for (uint8x16_t& block : state)
            block = Inverse ? vaesimcq_u8(vaesdq_u8(block, s.keys[r])) : vaesmcq_u8(vaeseq_u8(block, s.keys[r]));
    for (uint8x16_t& block : state)
        block = veorq_u8(Inverse ? vaesdq_u8(block, s.keys[s.rounds - 1]) : vaeseq_u8(block, s.keys[s.rounds - 1]),
                         s.keys[s.rounds]);
}

template <bool Inverse>
void cryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t blocks) {
    const Schedule s(roundKeys, rounds);
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        uint8x16_t state[kLanes];
        for (std::size_t i = 0; i < kLanes; ++i) state[i] = vld1q_u8(in + 16 * i);
        cryptLanes<Inverse>(s, state);
        for (std::size_t i = 0; i < kLanes; ++i) vst1q_u8(out + 16 * i, state[i]);
    }
    for (; blocks > 0; --blocks, in += 16, out += 16)
        vst1q_u8(out, Inverse ? decrypt(s, vld1q_u8(in)) : encrypt(s, vld1q_u8(in)));
}

// Decryption of a chained run: block i goes through the cipher (the inverse cipher on the ciphertext
// for CBC, the cipher on the previous ciphertext block for CFB) and is xored with the block the mode
// names: the previous ciphertext block for CBC, this ciphertext block for CFB.
template <bool Cfb>
void decryptChained(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t blocks, std::uint8_t* iv) {
    const Schedule s(roundKeys, rounds);
    uint8x16_t previous = vld1q_u8(iv);
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        uint8x16_t cipher[kLanes], state[kLanes];
        for (std::size_t i = 0; i < kLanes; ++i) cipher[i] = vld1q_u8(in + 16 * i);
        for (std::size_t i = 0; i < kLanes; ++i) state[i] = Cfb ? (i == 0 ? previous : cipher[i - 1]) : cipher[i];
        cryptLanes<!Cfb>(s, state);
        for (std::size_t i = 0; i < kLanes; ++i)
            vst1q_u8(out + 16 * i, veorq_u8(state[i], Cfb ? cipher[i] : (i == 0 ? previous : cipher[i - 1])));
        previous = cipher[kLanes - 1];
    }
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        const uint8x16_t cipher = vld1q_u8(in);
        const uint8x16_t plain = Cfb ? veorq_u8(encrypt(s, previous), cipher) : veorq_u8(decrypt(s, cipher), previous);
        vst1q_u8(out, plain);
        previous = cipher;
    }
    vst1q_u8(iv, previous);
}

}  // namespace

void encryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    vst1q_u8(out, encrypt(Schedule(roundKeys, rounds), vld1q_u8(in)));
}

void decryptBlock(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    vst1q_u8(out, decrypt(Schedule(roundKeys, rounds), vld1q_u8(in)));
}

void encryptBlockCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                     std::uint8_t* iv) {
    encryptBlocksCBC(roundKeys, rounds, in, out, 1, iv);
}

void encryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
    cryptBlocks<false>(roundKeys, rounds, in, out, blocks);
}

void decryptBlocks(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
    cryptBlocks<true>(roundKeys, rounds, in, out, blocks);
}

void encryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    const Schedule s(roundKeys, rounds);
    uint8x16_t chain = vld1q_u8(iv);
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        chain = encrypt(s, veorq_u8(vld1q_u8(in), chain));
        vst1q_u8(out, chain);
    }
    vst1q_u8(iv, chain);
}

void decryptBlocksCBC(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    decryptChained<false>(roundKeys, rounds, in, out, blocks, iv);
}

void encryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    const Schedule s(roundKeys, rounds);
    uint8x16_t chain = vld1q_u8(iv);
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        chain = veorq_u8(encrypt(s, chain), vld1q_u8(in));
        vst1q_u8(out, chain);
    }
    vst1q_u8(iv, chain);
}

void decryptBlocksCFB(const std::uint32_t* roundKeys, int rounds, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t blocks, std::uint8_t* iv) {
    decryptChained<true>(roundKeys, rounds, in, out, blocks, iv);
}

}  // namespace armv8
}  // namespace ZELEncryption
}  // namespace ZEL

// Generator of the bitsliced Serpent S-box circuits in ZELSerpentRounds.h: a randomised search for
// short and shallow AND/OR/XOR/ANDNOT/NOT circuits over 16-bit truth tables (Kwan's decomposition
// with don't-care masks, plus exhaustive one- and two-gate steps), keeping the cheapest circuit found
// per S-box (gates plus twice the depth).
// Build: g++ -O2 -std=c++17 search.cpp -o search && ./search [trials]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../../ZELLibrary/ZELEncryption/block/internal/ZELSerpentSBoxes.h"

namespace {

const auto& kSBox = ZEL::ZELEncryption::internal::kSerpentSBoxes;

enum Op { IN, AND, OR, XOR, ANDN, NOT };
struct Gate {
    Op op;
    int a, b;
    uint16_t tt;
};
using Circuit = std::vector<Gate>;

uint16_t apply(Op op, uint16_t a, uint16_t b) {
    switch (op) {
        case AND:
            return a & b;
        case OR:
            return a | b;
        case XOR:
            return a ^ b;
        case ANDN:
            return a & static_cast<uint16_t>(~b);
        case NOT:
            return static_cast<uint16_t>(~a);
        default:
            return 0;
    }
}

std::mt19937 rng(12345);

int add(Circuit& c, Op op, int a, int b) {
    if ((op == AND || op == OR) && a == b) return a;  // x & x and x | x are x
    c.push_back({op, a, b, apply(op, c[a].tt, b >= 0 ? c[b].tt : 0)});
    return static_cast<int>(c.size()) - 1;
}

bool fits(uint16_t tt, uint16_t target, uint16_t mask) {
    return ((tt ^ target) & mask) == 0;
}

const Op kBinary[] = {AND, OR, XOR, ANDN};

// Returns the node computing target on mask, appending gates; -1 if the budget is exceeded.
int solve(Circuit& c, uint16_t target, uint16_t mask, int depth) {
    const int n = static_cast<int>(c.size());
    for (int i = n - 1; i >= 0; --i)
        if (fits(c[i].tt, target, mask)) return i;
    for (int i = 0; i < n; ++i)
        if (fits(static_cast<uint16_t>(~c[i].tt), target, mask)) return add(c, NOT, i, -1);
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j) order.push_back({i, j});
    std::shuffle(order.begin(), order.end(), rng);
    for (auto [i, j] : order)
        for (Op op : kBinary) {
            if (op != ANDN && i > j) continue;
            if (fits(apply(op, c[i].tt, c[j].tt), target, mask)) return add(c, op, i, j);
        }
    for (auto [i, j] : order)
        for (Op op1 : kBinary) {
            if (op1 != ANDN && i > j) continue;
            const uint16_t t1 = apply(op1, c[i].tt, c[j].tt);
            for (int k = 0; k < n; ++k)
                for (Op op2 : kBinary) {
                    if (fits(apply(op2, t1, c[k].tt), target, mask)) {
                        const int g = add(c, op1, i, j);
                        return add(c, op2, g, k);
                    }
                    if (op2 == ANDN && fits(apply(op2, c[k].tt, t1), target, mask)) {
                        const int g = add(c, op1, i, j);
                        return add(c, op2, k, g);
                    }
                }
        }
    if (depth == 0) return -1;
    // Decompose on a pool node (inputs first, in random order).
    std::vector<int> vars;
    for (int i = 0; i < n; ++i) vars.push_back(i);
    std::shuffle(vars.begin(), vars.end(), rng);
    Circuit best;
    int bestNode = -1;
    for (int v : vars) {
        const uint16_t x = c[v].tt;
        const uint16_t m0 = mask & static_cast<uint16_t>(~x), m1 = mask & x;
        if (m0 == 0 || m1 == 0) continue;
        for (int variant = 0; variant < 4; ++variant) {
            Circuit t = c;
            int node = -1;
            if (variant == 0) {  // target = A ^ (x & B)
                const int a = solve(t, target, m0, depth - 1);
                if (a < 0) continue;
                const int b = solve(t, target ^ t[a].tt, m1, depth - 1);
                if (b < 0) continue;
                node = add(t, XOR, a, add(t, AND, v, b));
            } else if (variant == 1) {             // target = A | (x & B) when A is 0 ... use OR with masks
                if ((target & m0) != 0) continue;  // 0 where x is 0: target = x & B
                const int b = solve(t, target, m1, depth - 1);
                if (b < 0) continue;
                node = add(t, AND, v, b);
            } else if (variant == 2) {  // 1 where x is 1: target = A | x
                if ((target & m1) != m1) continue;
                const int a = solve(t, target, m0, depth - 1);
                if (a < 0) continue;
                node = add(t, OR, a, v);
            } else {  // 0 where x is 1: target = A & ~x
                if ((target & m1) != 0) continue;
                const int a = solve(t, target, m0, depth - 1);
                if (a < 0) continue;
                node = add(t, ANDN, a, v);
            }
            if (bestNode < 0 || t.size() < best.size()) {
                best = t;
                bestNode = node;
            }
        }
        if (bestNode >= 0 && rng() % 2) break;
    }
    if (bestNode < 0) return -1;
    c = best;
    return bestNode;
}

Circuit inputs() {
    Circuit c;
    const uint16_t x[4] = {0xAAAA, 0xCCCC, 0xF0F0, 0xFF00};
    for (int i = 0; i < 4; ++i) c.push_back({IN, i, -1, x[i]});
    return c;
}

// Drops gates no output depends on.
Circuit prune(const Circuit& c, std::vector<int>& outs) {
    std::vector<char> live(c.size(), 0);
    std::vector<int> stack(outs.begin(), outs.end());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        if (live[i]) continue;
        live[i] = 1;
        if (c[i].op != IN) {
            stack.push_back(c[i].a);
            if (c[i].b >= 0) stack.push_back(c[i].b);
        }
    }
    std::vector<int> map(c.size(), -1);
    Circuit out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (!live[i] && c[i].op != IN) continue;
        Gate g = c[i];
        if (g.op != IN) {
            g.a = map[g.a];
            if (g.b >= 0) g.b = map[g.b];
        }
        map[i] = static_cast<int>(out.size());
        out.push_back(g);
    }
    for (int& o : outs) o = map[o];
    return out;
}

int gates(const Circuit& c) {
    return static_cast<int>(c.size()) - 4;
}

// The longest path from an input to an output, in gates.
int depth(const Circuit& c) {
    std::vector<int> d(c.size(), 0);
    int longest = 0;
    for (std::size_t i = 4; i < c.size(); ++i) {
        d[i] = 1 + std::max(d[c[i].a], c[i].b >= 0 ? d[c[i].b] : 0);
        longest = std::max(longest, d[i]);
    }
    return longest;
}

// One block at a time is bound by the dependency chain, several blocks by the gate count: weigh both.
int cost(const Circuit& c) {
    return gates(c) + 2 * depth(c);
}

void print(const char* name, const Circuit& c, const std::vector<int>& outs) {
    std::printf(
        "// %s: %d gates, depth %d\ntemplate <typename W>\ninline void %s(W& x0, W& x1, W& x2, W& x3) {\n",
        name, gates(c), depth(c), name);
    auto ref = [&](int i) { return c[i].op == IN ? "x" + std::to_string(c[i].a) : "t" + std::to_string(i); };
    for (std::size_t i = 4; i < c.size(); ++i) {
        const Gate& g = c[i];
        std::string e;
        switch (g.op) {
            case AND:
                e = ref(g.a) + " & " + ref(g.b);
                break;
            case OR:
                e = ref(g.a) + " | " + ref(g.b);
                break;
            case XOR:
                e = ref(g.a) + " ^ " + ref(g.b);
                break;
            case ANDN:
                e = "andNot(" + ref(g.a) + ", " + ref(g.b) + ")";
                break;
            case NOT:
                e = "~" + ref(g.a);
                break;
            default:
                break;
        }
        std::printf("    const W t%zu = %s;\n", i, e.c_str());
    }
    for (int j = 0; j < 4; ++j) std::printf("    x%d = %s;\n", j, ref(outs[j]).c_str());
    std::printf("}\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::atoi(argv[1]) : 2000;
    for (int inverse = 0; inverse < 2; ++inverse)
        for (int s = 0; s < 8; ++s) {
            int table[16];
            for (int i = 0; i < 16; ++i) {
                if (inverse)
                    table[kSBox[s][i]] = i;
                else
                    table[i] = kSBox[s][i];
            }
            uint16_t target[4] = {};
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 4; ++j)
                    if (table[i] >> j & 1) target[j] |= static_cast<uint16_t>(1u << i);
            Circuit best;
            std::vector<int> bestOuts;
            for (int t = 0; t < trials; ++t) {
                Circuit c = inputs();
                int order[4] = {0, 1, 2, 3};
                std::shuffle(order, order + 4, rng);
                std::vector<int> outs(4);
                bool ok = true;
                for (int j : order) {
                    outs[j] = solve(c, target[j], 0xFFFF, 3);
                    if (outs[j] < 0) {
                        ok = false;
                        break;
                    }
                }
                if (!ok) continue;
                Circuit p = prune(c, outs);
                if (best.empty() || cost(p) < cost(best)) {
                    best = p;
                    bestOuts = outs;
                }
            }
            char name[32];
            std::snprintf(name, sizeof name, "%s%d", inverse ? "inverseSBox" : "sBox", s);
            print(name, best, bestOuts);
            std::fflush(stdout);
        }
}

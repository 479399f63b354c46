#pragma once
// The BIFF8 formula tokens the formula items know, each with the codes it has
// in the reference, value and array operand classes.

#include <cstdint>
#include <vector>

class Token {
public:
    Token(std::initializer_list<int> codes);
    virtual ~Token() = default;

    uint8_t Code() const { return static_cast<uint8_t>(m_codes.front()); }
    uint8_t SecondCode() const { return static_cast<uint8_t>(m_codes.size() >= 2 ? m_codes[1] : m_codes[0]); }
    const std::vector<int>& Codes() const { return m_codes; }

    // The token that has the code among its codes, else UNKNOWN.
    static const Token& FromCode(int code);

    static const Token tAdd, tArea3d, tArea, tAreaN, tAttr, tBool, tConcat, tDiv, tNum, tEQ, tFunc, tFuncVar,
        tGE, tGT, tInt, tLE, tLT, tMemFunc, tMissArg, tMul, tNameX, tName, tNE, tParen, tPercent, tPower,
        tRange, tRef3d, tRef, tRefN, tStr, tSub, tUminus, tUplus, UNKNOWN;

private:
    std::vector<int> m_codes;
};

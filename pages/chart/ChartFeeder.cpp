#include "ChartFeeder.h"

#include "CQZVGraph_ATL.h"

ChartFeeder::ChartFeeder(CQZVGraph_ATL* chart)
    : m_chart(chart),
      m_colours{{0.0f, 234.0f / 255.0f, 0.0f},
                {1.0f, 182.0f / 255.0f, 108.0f / 255.0f},
                {128.0f / 255.0f, 0.0f, 1.0f},
                {1.0f, 149.0f / 255.0f, 98.0f / 255.0f},
                {1.0f, 64.0f / 255.0f, 159.0f / 255.0f}}
{
}

ChartFeeder::~ChartFeeder() = default;

void ChartFeeder::SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                               const char* ptrTitle)
{
    if (m_chart)
        m_chart->SetGraphInfo(ptrX, ptrY, ptrXUnit, ptrYUnit, ptrTitle);
}

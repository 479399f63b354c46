#pragma once
// The preview document: the size and scale of the page picture the view
// shows, kept for whoever shows the view (its initial update reads the
// size).

class CDC;

class CPreviewPage {
public:
    void SetPageSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void SetPageImage(int width, int height, CDC* picture) {
        SetPageSize(width, height);
        m_picture = picture;
    }
    void SetScale(double scale) { m_scale = scale; }
    int GetPageWidth() const { return m_width; }
    int GetPageHeight() const { return m_height; }
    double GetScale() const { return m_scale; }
    // The device context that holds the page picture (the view's), or null.
    CDC* GetPageImage() const { return m_picture; }

private:
    int m_width = 700;
    int m_height = 990;
    double m_scale = 1.0;
    CDC* m_picture = nullptr;
};

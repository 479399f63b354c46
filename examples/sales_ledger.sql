-- The database of sales_ledger.xml: branches, products and 48 sales.
-- scripts/run builds it with: sqlite3 sales_ledger.db < sales_ledger.sql
CREATE TABLE branches (code INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE products (code INTEGER PRIMARY KEY, name TEXT NOT NULL, unit_price INTEGER NOT NULL);
CREATE TABLE sales (
  sale_id TEXT PRIMARY KEY,
  sale_date TEXT NOT NULL,
  branch INTEGER NOT NULL REFERENCES branches(code),
  product INTEGER NOT NULL REFERENCES products(code),
  qty INTEGER NOT NULL
);

INSERT INTO branches VALUES
  (1, '강남점 Gangnam'), (2, '해운대점 Haeundae'), (3, '수성점 Suseong'), (4, '유성점 Yuseong'), (5, '송도점 Songdo');
INSERT INTO products VALUES
  (1, '볼펜 Pen', 1200), (2, '공책 Notebook', 3500), (3, '파일 Folder', 2800),
  (4, '계산기 Calculator', 15000), (5, '스테이플러 Stapler', 8900), (6, '형광펜 Marker', 1500);

-- 48 sales spread over the branches, products and the first half of 2026.
INSERT INTO sales
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 48)
SELECT printf('S%03d', i), date('2026-01-01', '+' || (i * 37 % 181) || ' days'), 1 + i * 7 % 5, 1 + (i * 5 + i / 4) % 6,
       1 + (i * 7 + i / 3) % 9
FROM n;

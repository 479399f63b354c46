-- Rows of the crosstab pivot tests. Every value is text, as a report
-- query hands it over; NULL and '' both read as an empty value.

-- Two rows for one row key and a third for another, over two columns.
CREATE TABLE example (R1 TEXT, C1 TEXT, V TEXT);
INSERT INTO example VALUES ('A', 'X', '1'), ('B', 'X', '2'), ('A', 'Y', '3');

-- Two row levels and two column levels with a few gaps: some
-- combinations never occur.
CREATE TABLE sales (R1 TEXT, R2 TEXT, C1 TEXT, C2 TEXT, V TEXT, W TEXT);
INSERT INTO sales VALUES
  ('North', 'Oslo',   '2023', 'Q1', '10',   'a'),
  ('North', 'Oslo',   '2023', 'Q2', '12.5', 'b'),
  ('North', 'Bergen', '2023', 'Q1', '7',    ''),
  ('North', 'Bergen', '2024', 'Q1', '3',    'c'),
  ('South', 'Rome',   '2023', 'Q2', '20',   'd'),
  ('South', 'Rome',   '2024', 'Q1', '-4',   'e'),
  ('South', 'Rome',   '2024', 'Q2', '6',    NULL),
  ('South', 'Milan',  '2024', 'Q2', '9',    'f'),
  ('East',  'Kyiv',   '2023', 'Q1', '1',    'g'),
  ('North', 'Oslo',   '2023', 'Q1', '5',    'h'),
  ('South', 'Milan',  '2024', 'Q2', '2.25', 'i');

-- Empty key values on both axes, numbers as keys (sorted as numbers),
-- values with '#', negative values and texts that are not numbers.
CREATE TABLE odd (R1 TEXT, C1 TEXT, V TEXT);
INSERT INTO odd VALUES
  ('10', 'x',  '3#4'),
  ('9',  'x',  '5'),
  ('',   'x',  '-2'),
  (NULL, 'y',  'n/a'),
  ('10', '',   '7'),
  ('100','y',  '-0.5'),
  ('9',  '',   ''),
  ('10', 'x',  '1');

-- A crosstab in a master band: rows of the masters A and B; master C has
-- none.
CREATE TABLE linked (MK TEXT, R1 TEXT, C1 TEXT, V TEXT);
INSERT INTO linked VALUES
  ('A', 'r1', 'c1', '1'), ('B', 'r1', 'c2', '2'), ('A', 'r2', 'c1', '3'),
  ('B', 'r2', 'c1', '4'), ('A', 'r1', 'c2', '5'), ('B', 'r1', 'c2', '6');
CREATE TABLE masters (MK TEXT);
INSERT INTO masters VALUES ('A'), ('C'), ('B');

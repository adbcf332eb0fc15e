-- Twin of filter_database.vek: 100,000 rows (id, score), keep those scoring below 500.
local rows = {}
local seed = 12345
for i = 0, 99999 do
    seed = (seed * 1103515245 + 12345) % 2147483648
    rows[#rows + 1] = {i, seed % 1000}
end
local kept = {}
for _, row in ipairs(rows) do
    if row[2] < 500 then
        kept[#kept + 1] = row
    end
end
print(#kept .. " " .. kept[1][1] .. " " .. kept[#kept][1])

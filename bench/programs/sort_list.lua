-- Twin of sort_list.vek: append 200,000 pseudo-random numbers to a list, sort it.
local items = {}
local seed = 12345
for i = 1, 200000 do
    seed = (seed * 1103515245 + 12345) % 2147483648
    items[#items + 1] = seed
end
table.sort(items)
print(items[1] .. " " .. items[100001] .. " " .. items[200000])

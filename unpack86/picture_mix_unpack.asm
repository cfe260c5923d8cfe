; picture_mix_unpack: the 8086 real-mode unpacker of a picture mix stream (a
; VGA 320x200 picture of 256 colours and its palette): each pixel the one to its
; left, the one above or a rank among the used entries, every decision
; predicted by mixing four hashed contexts' adaptive counters and coded by a
; word-wise ANS coder, the same integer steps as the picture_mix library's
; unpacker; and picture_mix_palette, which sets the VGA DAC from the palette
; table. Include it and call them near. docs/FORMAT.md describes the stream.
;
; Size: 903 bytes, the unpacker 888 and the palette setter 15, read off the
;   assembled binary; the tests check it.
;
; Machine code: position-independent (only relative jumps and calls; its
; descriptors it takes from the stack), entry at its first byte; 8086 only.
;
; picture_mix_unpack expects:
;   DS:SI  the first byte of the stream, all of it within the DS segment
;   ES     the pixels' segment: the picture goes to ES:0 to ES:63999, row by row
;   DS:BX  the palette table, 768 bytes: R, G, B of each of the 256 entries,
;          0 to 63, as the DAC takes them; entries the stream leaves out are 0
;   DF = 0 (cld)
; Memory: 262,144 + 17,664 bytes from the segment CS + PICTURE_MIX_TABLES
;   (paragraphs; the default 1000h is the memory after the program's own 64
;   KiB): four tables of 32,768 counters, a segment each, then at + 4000h
;   paragraphs its stretch, squash, weights and variables. It sets them up at
;   each call. Define PICTURE_MIX_TABLES before the include to move them;
;   they may overlap neither the stream, the pixels nor the palette table.
; Returns / changes:
;   SI     just past the last stream byte read: the stream holds its own end
;   the pixels and the palette table, and no other bytes but its tables
;   AX, BX, CX, DX, DI and the flags change; BP, SP and the segment registers
;   are kept
; Stack: 18 bytes with its own return address.
; Time: see docs/BENCHMARKS.md (0.7 to 1.9 s on the shared pictures at DOSBox
;   cycles=fixed 50000).
;
; How it reads: BP:CX is the coder's state x, first the stream's first two
; words. Each decision is a tree node n (a byte: a tree of d bits starts at
; 2^(8 - d) and ends when its leading 1 leaves the byte); four contexts' hashes
; h_j pick input j's counter at (h_j + 2n) and 0FFFEh in its table; their 12-bit
; probabilities, stretched, are mixed by the decision's weight set into
; p = squash(sum of w_j s_j / 65536); with s = x mod 65536 and P = 16p the
; decision is 1 when s < P, and x becomes P (x >> 16) + s for a 1,
; (65536 - P) (x >> 16) + s - P for a 0, taking the next word in below it when
; x is below 65536. Then each weight moves by s_j (bit - p) / 65536 and each
; counter toward the decision by 2 / (2c + 3) of the way (a 16-bit fraction of
; it), c its count.

        cpu     8086

%ifndef PICTURE_MIX_TABLES
%define PICTURE_MIX_TABLES 1000h
%endif

picture_mix_unpack:
; Every name but its own is local to it (.W is picture_mix_unpack.W).
; In the segment CS + PICTURE_MIX_TABLES + 4000h, its DS while it runs:
.ST             equ     0000h   ; stretch, 8x, by 2p (p = 0..4095)
.SQ             equ     2000h   ; squash p, by 2 (x + 2048)
.SQ0            equ     3000h   ; squash at x = 0
.W              equ     4000h   ; weights: set k's 4 at 4000h + 8k
.BASES          equ     4340h   ; the contexts' hashes
.SLOT           equ     .BASES + 8      ; the counters' places for this decision
.STR            equ     .BASES + 16     ; their stretched probabilities
.SEGS           equ     .BASES + 24     ; the tables' segments
.NB             equ     4360h   ; what the contexts hash: agreement, L, A, AL, AR
.VARS           equ     .NB     ; from here to .RANKS: 0 at the start
.NODE           equ     4368h   ; the tree node (a word, its high byte 0)
.WSET           equ     436Ah   ; the decision's weights
.P              equ     436Ch   ; its probability, 12 bits
.ERR            equ     436Eh
.MASK           equ     4370h   ; 0FFF0h after a 1, 0 after a 0
.STREAM         equ     4372h   ; the stream: offset, segment, and right
.PALETTE        equ     4376h   ; after it the palette table: offset, segment
.RSTART         equ     4381h   ; a rank's first node
.COUNT          equ     4382h   ; used entries so far
.ENTRY          equ     4384h
.PREV           equ     4388h   ; the previous used entry's R, G, B
.LASTD          equ     438Ch   ; their differences
.RECIP          equ     4390h   ; 131072 / (2n + 3), by 2n
.RANKS          equ     4400h   ; the used entries, by rank
.STEP           equ     2F01h   ; context k's hash starts at (k + 1) 2F01h

        push    bp
        push    es                      ; the pixels' segment
        lodsw                           ; the coder's state: low word, high
        push    ax
        lodsw
        xchg    ax, bp
        mov     dx, ds
        mov     ax, cs
        add     ax, PICTURE_MIX_TABLES + 4000h
        mov     ds, ax
        mov     es, ax
        mov     di, .VARS
        mov     cx, .RANKS - .VARS
        xor     ax, ax
        rep     stosb
        mov     di, .STREAM             ; the stream and the palette table
        xchg    ax, si
        stosw
        xchg    ax, dx
        stosw
        xchg    ax, bx
        stosw
        xchg    ax, bx
        stosw
        xor     ax, ax

        ; squash: q = 2^23 (24 bits in dl:ax) loses 1/256 of itself per step
        mov     si, .SQ0
        mov     di, si
        mov     dl, 80h
        mov     cl, 4
.squash:mov     bl, ah
        mov     bh, dl
        shr     bx, cl                  ; q >> 12
        inc     bx
        mov     [si], bx                ; below x = 0: (q >> 12) + 1
        neg     bx
        add     bh, 10h
        xchg    ax, bx
        stosw                           ; above: 4095 - (q >> 12)
        xchg    ax, bx
        dec     si
        dec     si
        sub     al, ah
        sbb     ah, dl
        sbb     dl, 0
        cmp     di, .W + 2
        jne     .squash
        ; stretch: for each p the first x whose squash reaches it, 8x
        xor     di, di
        mov     si, .SQ
        xor     cx, cx
.stretch:
        cmp     [si], cx
        jae     .put8
        lodsw
        jmp     .stretch
.put8:  lea     ax, [si - .SQ0]
        shl     ax, 1
        shl     ax, 1
        stosw
        inc     cx
        cmp     di, .SQ
        jb      .stretch

        mov     di, .RECIP              ; 2 / (2n + 3) in 65536ths
        mov     bx, 3
.recip: mov     dx, 2
        xor     ax, ax
        div     bx
        stosw
        inc     bx
        inc     bx
        cmp     bl, 35
        jb      .recip
        mov     di, .W
        mov     cx, (.BASES - .W) / 2
        mov     ax, 2500
        rep     stosw
        mov     di, .SEGS               ; the tables' segments
        mov     ax, cs
        add     ax, PICTURE_MIX_TABLES
.segs:  stosw
        add     ah, 10h
        cmp     di, .SEGS + 8
        jb      .segs
        xchg    ax, bx                  ; every counter: p = 1/2, no count
        mov     dx, 4
.count: sub     bh, 10h
        mov     es, bx
        xor     di, di
        mov     ax, 8000h
        mov     cx, ax
        rep     stosw
        dec     dx
        jnz     .count

        pop     cx

        les     di, [.PALETTE]          ; each entry: used, then its R, G, B
.entry: mov     dx, (8 * .STEP) & 0FFFFh
        call    .bases                  ; .NB+5: the used flags so far
        db      5, 80h, 5, 80h, 5, 80h, 5, 80h
        mov     bx, .W + 72 * 8
        mov     al, 80h
        call    .tree
        shr     al, 1
        rcl     byte [.NB+5], 1
        test    byte [.NB+5], 1
        jz      .unused
        mov     bx, [.COUNT]            ; its rank
        mov     al, [.ENTRY]
        mov     [bx+.RANKS], al
        inc     word [.COUNT]
        xor     bx, bx                  ; the channel
.chan:  push    bx
        mov     [.NB], bl
        mov     al, [bx+.LASTD]
        mov     [.NB+1], al
        mov     al, [bx+.PREV]
        mov     [.NB+3], al
        mov     dx, (12 * .STEP) & 0FFFFh
        call    .bases                  ; .NB+4: the difference coded before
        db      0, 80h, 0, 1, 80h, 0, 4, 80h, 0, 3, 80h
        pop     ax
        push    ax
        mov     ah, 64
        mul     ah
        add     ax, .W + 80 * 8
        xchg    ax, bx
        mov     al, 4                   ; a tree of 6 bits
        call    .tree
        pop     bx
        mov     [bx+.LASTD], al
        mov     [.NB+4], al
        add     al, [bx+.PREV]
        and     al, 63
        mov     [bx+.PREV], al
        stosb
        inc     bx
        cmp     bl, 3
        jb      .chan
        jmp     short .next
.unused:xor     ax, ax                  ; an entry not used: 0, 0, 0
        stosw
        stosb
.next:  inc     byte [.ENTRY]
        jnz     .entry
        mov     ax, [.COUNT]            ; the ranks' bits: 256 >> bits starts a tree
        dec     ax
        mov     bl, 80h
.bits:  shr     ax, 1
        jz      .start
        shr     bl, 1
        jmp     .bits
.start: mov     [.RSTART], bl

        pop     es                      ; the pixels
        push    es
        xor     di, di
.pixel: cmp     di, 321
        jae     .inside
        xor     ax, ax                  ; the first row: all agree with L
        mov     bl, 1Eh
        dec     di                      ; L: 0 at the first pixel
        js      .first
        mov     al, [es:di]
        dec     di
        js      .second
        cmp     al, [es:di]
        jne     .second
        inc     bx
.second:inc     di
.first: inc     di
        mov     ah, al
        mov     [.NB+1], ax             ; L, A
        mov     [.NB+3], ax             ; AL, AR
        jmp     short .agree
.inside:xor     bx, bx
        mov     ax, [es:di-2]           ; AL the one before L, AH L
        cmp     al, ah
        jne     .c0
        inc     bx
.c0:    mov     [.NB+1], ah
        mov     dx, [es:di-321]         ; DL above-left, DH above
        mov     [.NB+2], dh
        mov     [.NB+3], dl
        mov     al, [es:di-319]         ; above-right
        mov     [.NB+4], al
        cmp     dh, al
        jne     .c1
        or      bl, 8
.c1:    cmp     ah, dh
        jne     .c2
        or      bl, 16
.c2:    cmp     ah, dl
        jne     .c3
        or      bl, 4
.c3:    cmp     dh, dl
        jne     .agree
        or      bl, 2
.agree: mov     [.NB], bl
        xor     dx, dx
        call    .bases
        db      0, 80h, 1, 2, 80h, 1, 2, 3, 80h, 2, 4, 0, 80h
        call    .set                    ; the left flag's weights
        mov     al, 80h
        call    .tree
        mov     bl, [.NB+1]
        test    al, 1
        jnz     .put                    ; the left one
        mov     bl, [.NB+2]
        cmp     bl, [.NB+1]
        je      .rank                   ; the one above is the left one
        call    .set
        add     bx, 32 * 8
        mov     al, 81h
        call    .tree
        mov     bl, [.NB+2]
        test    al, 1
        jnz     .put                    ; the one above
.rank:  mov     dx, (4 * .STEP) & 0FFFFh
        call    .bases
        db      1, 80h, 2, 80h, 1, 2, 80h, 4, 80h
        mov     bx, .W + 64 * 8
        mov     al, [.RSTART]
        call    .tree
        mov     bx, .RANKS              ; the rank's entry
        xlat
        xchg    ax, bx
.put:   xchg    ax, bx
        stosb
        cmp     di, 64000
        jb      .pixel

        pop     es
        lds     si, [.STREAM]
        pop     bp
        ret

; BX: the weights of the agreement's set.
.set:   mov     bl, [.NB]
        mov     bh, 0
        shl     bx, 1
        shl     bx, 1
        shl     bx, 1
        add     bx, .W
        ret

; The contexts' hashes from the descriptors after the call (indices into .NB,
; 80h closing a context), context k of the group from DX = k0 2F01h.
.bases: pop     si
        push    di
        mov     di, .BASES
.ctx:   add     dx, .STEP
        push    dx
        mov     bx, dx
.byte:  cs lodsb
        test    al, al
        js      .close
        cbw
        xchg    ax, bx
        add     al, [bx+.NB]
        adc     ah, 0
        mov     bx, 9E35h
        mul     bx
        xchg    ax, bx
        jmp     .byte
.close: pop     dx
        mov     [di], bx
        inc     di
        inc     di
        cmp     di, .BASES + 8
        jb      .ctx
        pop     di
        jmp     si

; A tree from node AL with the weights at BX (the next set after each bit):
; AL the node's byte at its end, the value.
.tree:  push    es
        push    di
        mov     [.NODE], al
        mov     [.WSET], bx
.node:  mov     si, .BASES
        xor     di, di                  ; the mixed logit
.in:    mov     bx, [.NODE]
        add     bx, bx
        add     bx, [si]
        and     bx, 0FFFEh
        mov     [si+.SLOT-.BASES], bx
        mov     es, [si+.SEGS-.BASES]
        mov     bx, [es:bx]
        shr     bx, 1
        shr     bx, 1
        shr     bx, 1
        and     bl, 0FEh
        mov     ax, [bx+.ST]
        mov     [si+.STR-.BASES], ax
        mov     bx, [.WSET]
        imul    word [bx+si-.BASES]
        add     di, dx
        inc     si
        inc     si
        cmp     si, .SLOT
        jb      .in
        cmp     di, -2048
        jge     .low
        mov     di, -2048
.low:   cmp     di, 2047
        jle     .high
        mov     di, 2047
.high:  shl     di, 1
        mov     ax, [di+.SQ0]           ; p
        mov     [.P], ax
        shl     ax, 1                   ; the coder's 16 bits
        shl     ax, 1
        shl     ax, 1
        shl     ax, 1
        cmp     cx, ax                  ; CF: s < P, a 1
        pushf
        jc      .one
        sub     cx, ax                  ; s - P
        neg     ax                      ; 65536 - P
.one:   mul     bp                      ; P or 65536 - P, times x >> 16
        add     ax, cx
        adc     dx, 0
        jnz     .keep
        xchg    ax, dx                  ; below 65536: the next word in below
        push    ds
        lds     si, [.STREAM]
        lodsw
        pop     ds
        mov     [.STREAM], si
.keep:  xchg    ax, cx
        mov     bp, dx
        popf
        sbb     dx, dx                  ; all ones for a 1
        mov     ax, dx
        and     ax, 4096
        sub     ax, [.P]
        mov     [.ERR], ax
        and     dl, 0F0h
        mov     [.MASK], dx
        mov     si, .BASES              ; each input learns
.learn: mov     ax, [si+.STR-.BASES]    ; its weight by s_j (bit - p)
        imul    word [.ERR]
        mov     bx, [.WSET]
        add     [bx+si-.BASES], dx
        mov     es, [si+.SEGS-.BASES]   ; its counter toward the decision
        mov     di, [si+.SLOT-.BASES]
        mov     ax, [es:di]
        xor     ax, [.MASK]             ; q: the distance, its count n below
        mov     bx, ax
        and     bx, 15
        shl     bx, 1
        push    ax
        mul     word [bx+.RECIP]        ; q 2 / (2n + 3)
        pop     ax
        sub     ax, dx
        and     al, 0F0h
        shr     bx, 1                   ; n + 1, at most 15
        cmp     bl, 15
        adc     bl, 0
        or      al, bl
        xor     ax, [.MASK]
        mov     [es:di], ax
        inc     si
        inc     si
        cmp     si, .SLOT
        jb      .learn
        add     word [.WSET], 8
        mov     ax, [.MASK]
        shl     ax, 1                   ; CF: the decision
        rcl     byte [.NODE], 1
        jnc     .node
        mov     al, [.NODE]
        pop     di
        pop     es
        ret

; picture_mix_palette: sets the 256 DAC entries from the palette table at DS:SI
; (768 bytes, R, G, B of each, 0 to 63). SI is advanced by 768; AX, CX, DX and
; the flags change. Stack: its return address.
picture_mix_palette:
        mov     dx, 3C8h
        xor     ax, ax
        out     dx, al                  ; from entry 0
        inc     dx
        mov     cx, 768
.dac:   lodsb
        out     dx, al
        loop    .dac
        ret
